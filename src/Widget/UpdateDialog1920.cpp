/*
 * Builds the 1920 form of the update dialog and passes its widgets to the base class, which runs
 * the pages and the presenter.
 */
#include "UpdateDialog1920.h"

#include "ui_UpdateDialog1920.h"

UpdateDialog1920* UpdateDialog1920::instance(QWidget* parent)
{
    return singleInstance<UpdateDialog1920>(parent);
}

UpdateDialog1920::UpdateDialog1920(QWidget* parent)
    : UpdateDialogBase("UpdateDialog1920", parent)
    , ui(new Ui::UpdateDialog1920)
{
    ui->setupUi(this);
    // The values fill Widgets by position, so they have to keep the order of its fields; two
    // swapped labels would still compile.
    initDialog({ ui->stackedWidget, ui->progressBar, ui->mLabelUpdating, ui->mLabelNewestVersion,
                 ui->mLabelUpdatableNewVersion, ui->mLabelUpdatableOldVersion, ui->mButtonClose,
                 ui->mButtonNewestSumbit, ui->mButtonUpdatableNo, ui->mButtonUpdatableYes,
                 ui->mButtonUpdatingCancel, ui->mButtonCheckFailedSumbit });
}

UpdateDialog1920::~UpdateDialog1920()
{
    delete ui;
}

void UpdateDialog1920::retranslateForm()
{
    ui->retranslateUi(this);
}
