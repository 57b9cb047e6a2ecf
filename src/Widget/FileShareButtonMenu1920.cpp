/*
 * Builds the 1920 form and passes its two buttons to initMenu, which turns their clicks into
 * signals; setupUi has to run first to create them.
 */
#include "FileShareButtonMenu1920.h"

#include "DialogSupport.h"
#include "ui_FileShareButtonMenu1920.h"

FileShareButtonMenu1920* FileShareButtonMenu1920::instance(QWidget* parent)
{
    return singleInstance<FileShareButtonMenu1920>(parent);
}

FileShareButtonMenu1920::FileShareButtonMenu1920(QWidget* parent)
    : FileShareButtonMenuBase(parent)
    , ui(new Ui::FileShareButtonMenu1920)
{
    ui->setupUi(this);
    initMenu(ui->mButtonOnlineFile, ui->mButtonLocalFile);
}

FileShareButtonMenu1920::~FileShareButtonMenu1920()
{
    delete ui;
}
