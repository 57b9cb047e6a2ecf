#pragma once

#include "DialogSupport.h"

#include <QDialog>

class QPushButton;

// How to pair the remote over Bluetooth: one picture in the interface
// language and a close button.
class BleConnectDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~BleConnectDialogBase() override;

    // 0 Chinese, 1 English; any other value keeps the current picture.
    void setLanguage(int language);

protected:
    explicit BleConnectDialogBase(QWidget* parent);
    // After the family's form is built.
    void initDialog(QWidget* picture, QPushButton* close);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* mPicture = nullptr;
    WindowDrag mDrag;
};
