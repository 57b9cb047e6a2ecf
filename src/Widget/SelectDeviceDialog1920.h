/*
 * Declares the 1920 form of the device choice; the click handling is inherited and only the form
 * is kept here.
 */
#pragma once

#include "SelectDeviceDialogBase.h"

namespace Ui {
class SelectDeviceDialog1920;
}

class SelectDeviceDialog1920 : public SelectDeviceDialogBase
{
    Q_OBJECT
public:
    static SelectDeviceDialog1920* instance(QWidget* parent = nullptr);
    explicit SelectDeviceDialog1920(QWidget* parent = nullptr);
    ~SelectDeviceDialog1920() override;

    void retranslate() override;

private:
    Ui::SelectDeviceDialog1920* ui;
};
