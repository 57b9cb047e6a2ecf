/*
 * Supplies the 1920 form and the wrist-volume constants to KeyFuncChooser, which does the rest.
 */
#include "KeyFunc2ComboBox1920.h"

#include "ui_KeyFunc2ComboBox1920.h"

KeyFunc2ComboBox1920::KeyFunc2ComboBox1920(QWidget* parent)
    : KeyFuncChooser(Kind::WristVolume, Family::F1920, parent)
    , ui(new Ui::KeyFunc2ComboBox1920)
{
    ui->setupUi(this);
    // Kept in the form for its translation only.
    ui->label_5->hide();
    // Widgets is filled by position, so the order must follow that struct: label_4 is the row
    // title, label_3 the triangle.
    initChooser({ ui->frame, ui->stackedWidget, ui->page1, ui->page2, ui->label_4, ui->label_3,
                  ui->mButtonContent, ui->mButtonOpenMenu, ui->label_2, ui->mButtonMenu1, ui->mButtonMenu2,
                  ui->mButtonMenu3, ui->mButtonTop, ui->lineEdit });
}

KeyFunc2ComboBox1920::~KeyFunc2ComboBox1920()
{
    delete ui;
}

void KeyFunc2ComboBox1920::retranslateForm()
{
    ui->retranslateUi(this);
}
