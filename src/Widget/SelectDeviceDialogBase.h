#pragma once

#include "DialogSupport.h"

#include <QDialog>

class QPushButton;

// Asks which of the four remote models is in use: one picture button per
// model. A click reports the model, stores it as "SelectDeviceType" and
// hides the dialog.
class SelectDeviceDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~SelectDeviceDialogBase() override;

    // The form's texts again, in the current language.
    virtual void retranslate() = 0;

signals:
    void signalDeviceType(int penType);

protected:
    explicit SelectDeviceDialogBase(QWidget* parent);
    // After the family's form is built.
    void initDialog(QPushButton* tx100, QPushButton* tx200, QPushButton* tx300, QPushButton* tx400);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void choose(int penType);

    WindowDrag mDrag;
};
