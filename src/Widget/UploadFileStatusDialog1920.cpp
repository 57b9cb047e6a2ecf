/*
 * Builds the 1920 form of the upload badge and gives the base class its stacked widget, whose
 * pages it switches by status.
 */
#include "UploadFileStatusDialog1920.h"

#include "ui_UploadFileStatusDialog1920.h"

UploadFileStatusDialog1920* UploadFileStatusDialog1920::instance(QWidget* parent)
{
    return singleInstance<UploadFileStatusDialog1920>(parent);
}

UploadFileStatusDialog1920::UploadFileStatusDialog1920(QWidget* parent)
    : UploadFileStatusDialogBase(parent)
    , ui(new Ui::UploadFileStatusDialog1920)
{
    ui->setupUi(this);
    initDialog(ui->stackedWidget);
}

UploadFileStatusDialog1920::~UploadFileStatusDialog1920()
{
    // Frees the form's pointers only; the dialog deletes its child widgets.
    delete ui;
}

void UploadFileStatusDialog1920::retranslate()
{
    ui->retranslateUi(this);
}
