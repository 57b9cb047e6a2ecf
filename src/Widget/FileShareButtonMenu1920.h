/*
 * Gives the file-share menu its 1920 form, owned by the object; the signals and click handling
 * come from the base class.
 */
#pragma once

#include "FileShareButtonMenuBase.h"

namespace Ui {
class FileShareButtonMenu1920;
}

class FileShareButtonMenu1920 : public FileShareButtonMenuBase
{
    Q_OBJECT
public:
    static FileShareButtonMenu1920* instance(QWidget* parent = nullptr);
    explicit FileShareButtonMenu1920(QWidget* parent = nullptr);
    ~FileShareButtonMenu1920() override;

private:
    Ui::FileShareButtonMenu1920* ui;
};
