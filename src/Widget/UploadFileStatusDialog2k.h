/*
 * Declares the upload badge in its 2k form. It owns the form, while the page switching and the
 * hide timer are inherited.
 */
#pragma once

#include "UploadFileStatusDialogBase.h"

namespace Ui {
class UploadFileStatusDialog2k;
}

class UploadFileStatusDialog2k : public UploadFileStatusDialogBase
{
    Q_OBJECT
public:
    static UploadFileStatusDialog2k* instance(QWidget* parent = nullptr);
    explicit UploadFileStatusDialog2k(QWidget* parent = nullptr);
    ~UploadFileStatusDialog2k() override;

    void retranslate() override;

private:
    Ui::UploadFileStatusDialog2k* ui;
};
