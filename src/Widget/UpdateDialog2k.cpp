/*
 * Gives the 2k form to the update dialog's base class, along with the name under which that class
 * looks up its own texts.
 */
#include "UpdateDialog2k.h"

#include "ui_UpdateDialog2k.h"

UpdateDialog2k* UpdateDialog2k::instance(QWidget* parent)
{
    return singleInstance<UpdateDialog2k>(parent);
}

UpdateDialog2k::UpdateDialog2k(QWidget* parent)
    : UpdateDialogBase("UpdateDialog2k", parent)
    , ui(new Ui::UpdateDialog2k)
{
    ui->setupUi(this);
    // setupUi has to be done by now, as initDialog connects the buttons and writes to the labels
    // at once.
    initDialog({ ui->stackedWidget, ui->progressBar, ui->mLabelUpdating, ui->mLabelNewestVersion,
                 ui->mLabelUpdatableNewVersion, ui->mLabelUpdatableOldVersion, ui->mButtonClose,
                 ui->mButtonNewestSumbit, ui->mButtonUpdatableNo, ui->mButtonUpdatableYes,
                 ui->mButtonUpdatingCancel, ui->mButtonCheckFailedSumbit });
}

UpdateDialog2k::~UpdateDialog2k()
{
    delete ui;
}

void UpdateDialog2k::retranslateForm()
{
    ui->retranslateUi(this);
}
