/*
 * Builds the 1920 form, then hands its picture and close button to initDialog, which needs both to
 * exist; the destructor frees the form object.
 */
#include "BleConnectDialog1920.h"

#include "ui_BleConnectDialog1920.h"

BleConnectDialog1920* BleConnectDialog1920::instance(QWidget* parent)
{
    return singleInstance<BleConnectDialog1920>(parent);
}

BleConnectDialog1920::BleConnectDialog1920(QWidget* parent)
    : BleConnectDialogBase(parent)
    , ui(new Ui::BleConnectDialog1920)
{
    ui->setupUi(this);
    initDialog(ui->widget, ui->mButtonClose);
}

BleConnectDialog1920::~BleConnectDialog1920()
{
    delete ui;
}
