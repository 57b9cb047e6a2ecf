/*
 * Binds the Bluetooth pairing dialog to the 2k form, owned through ui and reached through a shared
 * instance().
 */
#pragma once

#include "BleConnectDialogBase.h"

namespace Ui {
class BleConnectDialog2k;
}

class BleConnectDialog2k : public BleConnectDialogBase
{
    Q_OBJECT
public:
    static BleConnectDialog2k* instance(QWidget* parent = nullptr);
    explicit BleConnectDialog2k(QWidget* parent = nullptr);
    ~BleConnectDialog2k() override;

private:
    Ui::BleConnectDialog2k* ui;
};
