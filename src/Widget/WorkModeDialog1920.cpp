/*
 * Builds the notice's form, then passes its frame and label to initNotice, which needs them to
 * exist; the base class does the showing and closing.
 */
#include "WorkModeDialog1920.h"

#include "DialogSupport.h"

#include "ui_WorkModeDialog1920.h"

WorkModeDialog1920* WorkModeDialog1920::instance(QWidget* parent)
{
    return singleInstance<WorkModeDialog1920>(parent);
}

WorkModeDialog1920::WorkModeDialog1920(QWidget* parent)
    : WorkModeDialogBase(parent)
    , ui(new Ui::WorkModeDialog1920)
{
    ui->setupUi(this);
    initNotice(ui->frame, ui->label);
}

WorkModeDialog1920::~WorkModeDialog1920()
{
    delete ui;
}

void WorkModeDialog1920::retranslateForm()
{
    ui->retranslateUi(this);
}
