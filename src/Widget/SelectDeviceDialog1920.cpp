/*
 * Builds the 1920 form and hands its four buttons to the base class, which does the rest.
 */
#include "SelectDeviceDialog1920.h"

#include "ui_SelectDeviceDialog1920.h"

SelectDeviceDialog1920* SelectDeviceDialog1920::instance(QWidget* parent)
{
    return singleInstance<SelectDeviceDialog1920>(parent);
}

SelectDeviceDialog1920::SelectDeviceDialog1920(QWidget* parent)
    : SelectDeviceDialogBase(parent)
    , ui(new Ui::SelectDeviceDialog1920)
{
    ui->setupUi(this);
    // setupUi has to come first, as it fills the pointers passed here.
    initDialog(ui->mButtonTX100, ui->mButtonTX200, ui->mButtonTX300, ui->mButtonTX400);
}

SelectDeviceDialog1920::~SelectDeviceDialog1920()
{
    delete ui;
}

void SelectDeviceDialog1920::retranslate()
{
    ui->retranslateUi(this);
}
