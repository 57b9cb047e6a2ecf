/*
 * Supplies the 1920 form to the QR code viewer; Family::F1920 makes the base class show the window
 * before it sizes a code.
 */
#include "ShowQRCodeDialog1920.h"

#include "DialogSupport.h"
#include "ui_ShowQRCodeDialog1920.h"

ShowQRCodeDialog1920* ShowQRCodeDialog1920::instance(QWidget* parent)
{
    return singleInstance<ShowQRCodeDialog1920>(parent);
}

ShowQRCodeDialog1920::ShowQRCodeDialog1920(QWidget* parent)
    : ShowQRCodeDialogBase(Family::F1920, parent)
    , ui(new Ui::ShowQRCodeDialog1920)
{
    ui->setupUi(this);
    // Copies pointers that are valid only after setupUi.
    initDialog({ ui->label, ui->mButtonMini, ui->mButtonMax, ui->mButtonClose });
}

ShowQRCodeDialog1920::~ShowQRCodeDialog1920()
{
    delete ui;
}

void ShowQRCodeDialog1920::retranslate()
{
    ui->retranslateUi(this);
}
