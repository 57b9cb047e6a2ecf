/*
 * Supplies the 2k form to the QR code viewer; with Family::F2k the base class sizes a code before
 * showing the window.
 */
#include "ShowQRCodeDialog2k.h"

#include "DialogSupport.h"
#include "ui_ShowQRCodeDialog2k.h"

ShowQRCodeDialog2k* ShowQRCodeDialog2k::instance(QWidget* parent)
{
    return singleInstance<ShowQRCodeDialog2k>(parent);
}

ShowQRCodeDialog2k::ShowQRCodeDialog2k(QWidget* parent)
    : ShowQRCodeDialogBase(Family::F2k, parent)
    , ui(new Ui::ShowQRCodeDialog2k)
{
    ui->setupUi(this);
    initDialog({ ui->label, ui->mButtonMini, ui->mButtonMax, ui->mButtonClose });
}

ShowQRCodeDialog2k::~ShowQRCodeDialog2k()
{
    // The label and the buttons are the dialog's children and go with it.
    delete ui;
}

void ShowQRCodeDialog2k::retranslate()
{
    ui->retranslateUi(this);
}
