/*
 * The 2k face of the device choice: it owns a form of its own and inherits what a click does.
 */
#pragma once

#include "SelectDeviceDialogBase.h"

namespace Ui {
class SelectDeviceDialog2k;
}

class SelectDeviceDialog2k : public SelectDeviceDialogBase
{
    Q_OBJECT
public:
    static SelectDeviceDialog2k* instance(QWidget* parent = nullptr);
    explicit SelectDeviceDialog2k(QWidget* parent = nullptr);
    ~SelectDeviceDialog2k() override;

    void retranslate() override;

private:
    Ui::SelectDeviceDialog2k* ui;
};
