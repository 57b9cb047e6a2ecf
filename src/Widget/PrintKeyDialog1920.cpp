/*
 * Builds the key viewer that has a log: the form's text browser goes to initLog() and its clear
 * button to the base class.
 */
#include "PrintKeyDialog1920.h"

#include "DialogSupport.h"

#include "ui_PrintKeyDialog1920.h"

#include <QPushButton>

PrintKeyDialog1920* PrintKeyDialog1920::instance(QWidget* parent)
{
    return singleInstance<PrintKeyDialog1920>(parent);
}

PrintKeyDialog1920::PrintKeyDialog1920(QWidget* parent)
    : PrintKeyDialogBase(parent)
    , ui(new Ui::PrintKeyDialog1920)
{
    ui->setupUi(this);
    // setupUi() has to come first, as it creates the browser.
    initLog(ui->textBrowser);
    connect(ui->mButtonClear, &QPushButton::clicked, this, &PrintKeyDialogBase::onButtonClear);
}

PrintKeyDialog1920::~PrintKeyDialog1920()
{
    delete ui;
}
