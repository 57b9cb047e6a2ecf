/*
 * Declares the upload badge in its 1920 form; showing a status and hiding after a while are left
 * to the base class.
 */
#pragma once

#include "UploadFileStatusDialogBase.h"

namespace Ui {
class UploadFileStatusDialog1920;
}

class UploadFileStatusDialog1920 : public UploadFileStatusDialogBase
{
    Q_OBJECT
public:
    static UploadFileStatusDialog1920* instance(QWidget* parent = nullptr);
    explicit UploadFileStatusDialog1920(QWidget* parent = nullptr);
    ~UploadFileStatusDialog1920() override;

    void retranslate() override;

private:
    Ui::UploadFileStatusDialog1920* ui;
};
