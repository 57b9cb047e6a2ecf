/*
 * Supplies the 2k form and the standard constants to KeyFuncChooser.
 */
#include "KeyFuncComboBox2k.h"

#include "ui_KeyFuncComboBox2k.h"

KeyFuncComboBox2k::KeyFuncComboBox2k(QWidget* parent)
    : KeyFuncChooser(Kind::Standard, Family::F2k, parent)
    , ui(new Ui::KeyFuncComboBox2k)
{
    ui->setupUi(this);
    initChooser({ ui->frame, ui->stackedWidget, ui->page1, ui->page2, ui->label_3, ui->label,
                  ui->mButtonContent, ui->mButtonOpenMenu, ui->label_2, ui->mButtonMenu1, ui->mButtonMenu2,
                  ui->mButtonMenu3, ui->mButtonTop, ui->lineEdit });
}

KeyFuncComboBox2k::~KeyFuncComboBox2k()
{
    delete ui;
}

// Overwrites texts set by the host with the form's own; KeyFuncChooser::retranslate puts the
// stored ones back right after.
void KeyFuncComboBox2k::retranslateForm()
{
    ui->retranslateUi(this);
}
