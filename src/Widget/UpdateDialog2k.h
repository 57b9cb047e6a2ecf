/*
 * Declares the 2k update dialog, which adds a form and its translation to the shared behaviour.
 */
#pragma once

#include "UpdateDialogBase.h"

namespace Ui {
class UpdateDialog2k;
}

class UpdateDialog2k : public UpdateDialogBase
{
    Q_OBJECT
public:
    static UpdateDialog2k* instance(QWidget* parent = nullptr);
    explicit UpdateDialog2k(QWidget* parent = nullptr);
    ~UpdateDialog2k() override;

private:
    void retranslateForm() override;

    Ui::UpdateDialog2k* ui;
};
