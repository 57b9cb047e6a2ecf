/*
 * Pairs the base class's notice behaviour with a form of its own, held through ui and deleted in
 * the destructor.
 */
#pragma once

#include "WorkModeDialogBase.h"

namespace Ui {
class WorkModeDialog1920;
}

class WorkModeDialog1920 : public WorkModeDialogBase
{
    Q_OBJECT
public:
    static WorkModeDialog1920* instance(QWidget* parent = nullptr);
    explicit WorkModeDialog1920(QWidget* parent = nullptr);
    ~WorkModeDialog1920() override;

protected:
    void retranslateForm() override;

private:
    Ui::WorkModeDialog1920* ui;
};
