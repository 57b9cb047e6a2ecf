/*
 * Puts the 2k form under the shared device choice, whose base class takes over once it has the
 * buttons.
 */
#include "SelectDeviceDialog2k.h"

#include "ui_SelectDeviceDialog2k.h"

SelectDeviceDialog2k* SelectDeviceDialog2k::instance(QWidget* parent)
{
    return singleInstance<SelectDeviceDialog2k>(parent);
}

SelectDeviceDialog2k::SelectDeviceDialog2k(QWidget* parent)
    : SelectDeviceDialogBase(parent)
    , ui(new Ui::SelectDeviceDialog2k)
{
    ui->setupUi(this);
    // The order of the arguments gives the buttons their types, 1 to 4.
    initDialog(ui->mButtonTX100, ui->mButtonTX200, ui->mButtonTX300, ui->mButtonTX400);
}

SelectDeviceDialog2k::~SelectDeviceDialog2k()
{
    delete ui;
}

void SelectDeviceDialog2k::retranslate()
{
    ui->retranslateUi(this);
}
