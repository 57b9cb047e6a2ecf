/*
 * Gives the file-share menu its 2k form, owned by the object, while its behaviour stays in the
 * base class.
 */
#pragma once

#include "FileShareButtonMenuBase.h"

namespace Ui {
class FileShareButtonMenu2k;
}

class FileShareButtonMenu2k : public FileShareButtonMenuBase
{
    Q_OBJECT
public:
    static FileShareButtonMenu2k* instance(QWidget* parent = nullptr);
    explicit FileShareButtonMenu2k(QWidget* parent = nullptr);
    ~FileShareButtonMenu2k() override;

private:
    Ui::FileShareButtonMenu2k* ui;
};
