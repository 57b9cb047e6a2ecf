/*
 * Sets up the form first, so that its frame and label exist when initNotice takes them; timing,
 * placing and laser text stay in the base class.
 */
#include "WorkModeDialog2k.h"

#include "DialogSupport.h"

#include "ui_WorkModeDialog2k.h"

WorkModeDialog2k* WorkModeDialog2k::instance(QWidget* parent)
{
    return singleInstance<WorkModeDialog2k>(parent);
}

WorkModeDialog2k::WorkModeDialog2k(QWidget* parent)
    : WorkModeDialogBase(parent)
    , ui(new Ui::WorkModeDialog2k)
{
    ui->setupUi(this);
    initNotice(ui->frame, ui->label);
}

WorkModeDialog2k::~WorkModeDialog2k()
{
    delete ui;
}

void WorkModeDialog2k::retranslateForm()
{
    ui->retranslateUi(this);
}
