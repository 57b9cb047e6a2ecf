/*
 * Builds the 2k language menu, which differs from its sibling in form and measures.
 */
#include "ViewLangButtonMenu2k.h"

#include "DialogSupport.h"
#include "ui_ViewLangButtonMenu2k.h"

ViewLangButtonMenu2k* ViewLangButtonMenu2k::instance(QWidget* parent)
{
    return singleInstance<ViewLangButtonMenu2k>(parent);
}

ViewLangButtonMenu2k::ViewLangButtonMenu2k(QWidget* parent)
    : ViewLangButtonMenuBase(parent)
    , ui(new Ui::ViewLangButtonMenu2k)
{
    ui->setupUi(this);
    // The bubble is fixed at 148 x 132, with the arrow position at 64 and an arrow of 16 x 8.
    initMenu(ui->widget, ui->mButtonSimChinese, ui->mButtonEnglish, { QSize(148, 132), 64, QSize(16, 8) });
}

ViewLangButtonMenu2k::~ViewLangButtonMenu2k()
{
    delete ui;
}

void ViewLangButtonMenu2k::retranslate()
{
    ui->retranslateUi(this);
}
