/*
 * Builds the 2k form and passes its online and local buttons, in that order, to initMenu; swapping
 * them would swap the signals they emit.
 */
#include "FileShareButtonMenu2k.h"

#include "DialogSupport.h"
#include "ui_FileShareButtonMenu2k.h"

FileShareButtonMenu2k* FileShareButtonMenu2k::instance(QWidget* parent)
{
    return singleInstance<FileShareButtonMenu2k>(parent);
}

FileShareButtonMenu2k::FileShareButtonMenu2k(QWidget* parent)
    : FileShareButtonMenuBase(parent)
    , ui(new Ui::FileShareButtonMenu2k)
{
    ui->setupUi(this);
    initMenu(ui->mButtonOnlineFile, ui->mButtonLocalFile);
}

FileShareButtonMenu2k::~FileShareButtonMenu2k()
{
    delete ui;
}
