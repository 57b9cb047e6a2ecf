/*
 * A countdown screen that adds only its own form; timing, showing and hiding come from the base.
 */
#pragma once

#include "BlackScreenDialogBase.h"

namespace Ui {
class BlackScreenDialog1920;
}

class BlackScreenDialog1920 : public BlackScreenDialogBase
{
    Q_OBJECT
public:
    /* parent matters only in the call that creates the dialog. */
    static BlackScreenDialog1920* instance(QWidget* parent = nullptr);
    explicit BlackScreenDialog1920(QWidget* parent = nullptr);
    ~BlackScreenDialog1920() override;

    void retranslate() override;

private:
    Ui::BlackScreenDialog1920* ui;
};
