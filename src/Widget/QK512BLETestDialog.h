#pragma once

#include <QDialog>

namespace Ui {
class QK512BLETestDialog;
}

// A log of the Bluetooth link with a button that asks for the device to be
// opened.
class QK512BLETestDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QK512BLETestDialog(QWidget* parent = nullptr);
    ~QK512BLETestDialog() override;

    void append(const QString& text);

signals:
    void signalOpenDevice();

private:
    Ui::QK512BLETestDialog* ui;
};
