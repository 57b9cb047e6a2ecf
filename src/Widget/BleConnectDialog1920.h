/*
 * Binds the Bluetooth pairing dialog to the 1920 form, which each object owns; instance() hands
 * out one shared object.
 */
#pragma once

#include "BleConnectDialogBase.h"

namespace Ui {
class BleConnectDialog1920;
}

class BleConnectDialog1920 : public BleConnectDialogBase
{
    Q_OBJECT
public:
    static BleConnectDialog1920* instance(QWidget* parent = nullptr);
    explicit BleConnectDialog1920(QWidget* parent = nullptr);
    ~BleConnectDialog1920() override;

private:
    Ui::BleConnectDialog1920* ui;
};
