/*
 * Gives each of four buttons a number from 1 to 4 and passes the clicked one on through choose().
 * The subclass calls initDialog() once its form exists; until then no button is connected. Mouse
 * events go to mDrag first and then on to QDialog.
 */
#include "SelectDeviceDialogBase.h"

#include "DataManager.h"

#include <QMouseEvent>
#include <QPushButton>

SelectDeviceDialogBase::SelectDeviceDialogBase(QWidget* parent)
    : QDialog(parent)
{ }

SelectDeviceDialogBase::~SelectDeviceDialogBase() = default;

void SelectDeviceDialogBase::initDialog(QPushButton* tx100, QPushButton* tx200, QPushButton* tx300,
                                        QPushButton* tx400)
{
    // Set before the first show, since changing the flags hides a visible window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepProductTitle(this);

    const QPushButton* buttons[] = { tx100, tx200, tx300, tx400 };
    for (int i = 0; i < 4; ++i) {
        const int penType = i + 1;
        // penType is captured by value, as the loop is long over when a click comes; tx300, at
        // index 2, gives 3.
        connect(buttons[i], &QPushButton::clicked, this, [this, penType] { choose(penType); });
    }
}

// The main window's handler runs inside the emit, while the old model is
// still stored and the dialog still shown.
void SelectDeviceDialogBase::choose(int penType)
{
    emit signalDeviceType(penType);
    DataManager::instance()->setValue(QStringLiteral("SelectDeviceType"), penType);
    hide();
}

void SelectDeviceDialogBase::mousePressEvent(QMouseEvent* event)
{
    mDrag.press(event);
    QDialog::mousePressEvent(event);
}

void SelectDeviceDialogBase::mouseReleaseEvent(QMouseEvent* event)
{
    mDrag.release(this, event);
    QDialog::mouseReleaseEvent(event);
}

void SelectDeviceDialogBase::mouseMoveEvent(QMouseEvent* event)
{
    mDrag.move(this, event);
    QDialog::mouseMoveEvent(event);
}
