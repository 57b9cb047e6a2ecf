/*
 * Builds the 1920 language menu and gives its bubble, two buttons and measures to the base class.
 */
#include "ViewLangButtonMenu1920.h"

#include "DialogSupport.h"
#include "ui_ViewLangButtonMenu1920.h"

ViewLangButtonMenu1920* ViewLangButtonMenu1920::instance(QWidget* parent)
{
    return singleInstance<ViewLangButtonMenu1920>(parent);
}

ViewLangButtonMenu1920::ViewLangButtonMenu1920(QWidget* parent)
    : ViewLangButtonMenuBase(parent)
    , ui(new Ui::ViewLangButtonMenu1920)
{
    ui->setupUi(this);
    // The measures are the bubble's fixed size, the arrow's position and the arrow's width and
    // height.
    initMenu(ui->widget, ui->mButtonSimChinese, ui->mButtonEnglish, { QSize(92, 82), 40, QSize(10, 5) });
}

ViewLangButtonMenu1920::~ViewLangButtonMenu1920()
{
    delete ui;
}

void ViewLangButtonMenu1920::retranslate()
{
    ui->retranslateUi(this);
}
