/*
 * Supplies the 2k form and the wrist-volume constants to KeyFuncChooser, which does the rest.
 */
#include "KeyFunc2ComboBox2k.h"

#include "ui_KeyFunc2ComboBox2k.h"

KeyFunc2ComboBox2k::KeyFunc2ComboBox2k(QWidget* parent)
    : KeyFuncChooser(Kind::WristVolume, Family::F2k, parent)
    , ui(new Ui::KeyFunc2ComboBox2k)
{
    ui->setupUi(this);
    // Kept in the form for its translation only.
    ui->label_5->hide();
    // Filled by position in the order of Widgets; two swapped labels would still compile, as both
    // are QLabel pointers.
    initChooser({ ui->frame, ui->stackedWidget, ui->page1, ui->page2, ui->label_4, ui->label_3,
                  ui->mButtonContent, ui->mButtonOpenMenu, ui->label_2, ui->mButtonMenu1, ui->mButtonMenu2,
                  ui->mButtonMenu3, ui->mButtonTop, ui->lineEdit });
}

KeyFunc2ComboBox2k::~KeyFunc2ComboBox2k()
{
    delete ui;
}

void KeyFunc2ComboBox2k::retranslateForm()
{
    ui->retranslateUi(this);
}
