/*
 * Supplies the 2k form to BleConnectDialogBase: setupUi creates the widgets first, as initDialog
 * connects to the close button at once.
 */
#include "BleConnectDialog2k.h"

#include "ui_BleConnectDialog2k.h"

BleConnectDialog2k* BleConnectDialog2k::instance(QWidget* parent)
{
    return singleInstance<BleConnectDialog2k>(parent);
}

BleConnectDialog2k::BleConnectDialog2k(QWidget* parent)
    : BleConnectDialogBase(parent)
    , ui(new Ui::BleConnectDialog2k)
{
    ui->setupUi(this);
    initDialog(ui->widget, ui->mButtonClose);
}

BleConnectDialog2k::~BleConnectDialog2k()
{
    delete ui;
}
