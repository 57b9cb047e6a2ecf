/*
 * Adds a separate form to the base class's notice; the object owns it through ui and can
 * retranslate it on request.
 */
#pragma once

#include "WorkModeDialogBase.h"

namespace Ui {
class WorkModeDialog2k;
}

class WorkModeDialog2k : public WorkModeDialogBase
{
    Q_OBJECT
public:
    static WorkModeDialog2k* instance(QWidget* parent = nullptr);
    explicit WorkModeDialog2k(QWidget* parent = nullptr);
    ~WorkModeDialog2k() override;

protected:
    void retranslateForm() override;

private:
    Ui::WorkModeDialog2k* ui;
};
