/*
 * Supplies the 1920 form and the standard constants to KeyFuncChooser.
 */
#include "KeyFuncComboBox1920.h"

#include "ui_KeyFuncComboBox1920.h"

KeyFuncComboBox1920::KeyFuncComboBox1920(QWidget* parent)
    : KeyFuncChooser(Kind::Standard, Family::F1920, parent)
    , ui(new Ui::KeyFuncComboBox1920)
{
    ui->setupUi(this);
    // Matched to Widgets by position: label_3 is the row title, label the triangle and label_2 the
    // menu title.
    initChooser({ ui->frame, ui->stackedWidget, ui->page1, ui->page2, ui->label_3, ui->label,
                  ui->mButtonContent, ui->mButtonOpenMenu, ui->label_2, ui->mButtonMenu1, ui->mButtonMenu2,
                  ui->mButtonMenu3, ui->mButtonTop, ui->lineEdit });
}

KeyFuncComboBox1920::~KeyFuncComboBox1920()
{
    delete ui;
}

void KeyFuncComboBox1920::retranslateForm()
{
    ui->retranslateUi(this);
}
