/*
 * Builds the upload badge from the 2k form.
 */
#include "UploadFileStatusDialog2k.h"

#include "ui_UploadFileStatusDialog2k.h"

UploadFileStatusDialog2k* UploadFileStatusDialog2k::instance(QWidget* parent)
{
    return singleInstance<UploadFileStatusDialog2k>(parent);
}

UploadFileStatusDialog2k::UploadFileStatusDialog2k(QWidget* parent)
    : UploadFileStatusDialogBase(parent)
    , ui(new Ui::UploadFileStatusDialog2k)
{
    ui->setupUi(this);
    // The pages have to stand in the order of the status numbers, as showStatus() uses a status
    // directly as the page index.
    initDialog(ui->stackedWidget);
}

UploadFileStatusDialog2k::~UploadFileStatusDialog2k()
{
    delete ui;
}

void UploadFileStatusDialog2k::retranslate()
{
    ui->retranslateUi(this);
}
