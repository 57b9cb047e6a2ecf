/*
 * Builds the key viewer without a log: initLog() gets null, so later print calls do nothing.
 */
#include "PrintKeyDialog2k.h"

#include "ui_PrintKeyDialog2k.h"

PrintKeyDialog2k::PrintKeyDialog2k(QWidget* parent)
    : PrintKeyDialogBase(parent)
    , ui(new Ui::PrintKeyDialog2k)
{
    ui->setupUi(this);
    initLog(nullptr);
}

PrintKeyDialog2k::~PrintKeyDialog2k()
{
    delete ui;
}
