/*
 * Declares the 1920 update dialog; its retranslateForm() is the step that the base class's
 * retranslate() calls first.
 */
#pragma once

#include "UpdateDialogBase.h"

namespace Ui {
class UpdateDialog1920;
}

class UpdateDialog1920 : public UpdateDialogBase
{
    Q_OBJECT
public:
    static UpdateDialog1920* instance(QWidget* parent = nullptr);
    explicit UpdateDialog1920(QWidget* parent = nullptr);
    ~UpdateDialog1920() override;

private:
    void retranslateForm() override;

    Ui::UpdateDialog1920* ui;
};
