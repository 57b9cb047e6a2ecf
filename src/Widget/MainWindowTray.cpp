#include "MainWindowBase.h"

#include "ColorSlider.h"
#include "FileShareButtonMenuBase.h"
#include "HidDeviceMonitor.h"
#include "KeyFuncChooser.h"
#include "MainWindowPresenter.h"
#include "SystemTray.h"
#include "ViewLangButtonMenuBase.h"
#include "WinUtils.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextEdit>

void MainWindowBase::registerUsbNative()
{
    qDebug() << "register...";
    // The kernel's hidraw nodes stand in for the HID interface notices; the
    // device layer watches them on its own to find the remote.
    mHidMonitor = new HidDeviceMonitor(this);
    connect(mHidMonitor, &HidDeviceMonitor::signalNodeArrival, this, [this](const QString& node) {
        if (mPresenter)
            mPresenter->deviceInterfaceArrived(node);
    });
    connect(mHidMonitor, &HidDeviceMonitor::signalRemoval, this, [this](const QString& node) {
        if (mPresenter)
            mPresenter->deviceInterfaceRemoved(node);
    });
    if (!mHidMonitor->start())
        qDebug() << "register fail...";
}

void MainWindowBase::initSystemTray()
{
    mIsCountdown = false;
    mQuitAction = new QAction(familyText("退出"), this);
    connect(mQuitAction, &QAction::triggered, this, &MainWindowBase::onQuitAction);

    mTrayMenu = new QMenu(QApplication::desktop());
    mTrayMenu->setStyleSheet(QString::fromUtf8(mFamily.trayMenuSheet));
    mTrayMenu->addAction(mQuitAction);

    mSystemTrayIcon = new QSystemTrayIcon(this);
    mSystemTrayIcon->setToolTip(QStringLiteral("Slidewand"));
    mSystemTrayIcon->setIcon(QIcon(QStringLiteral(":/res1/icon48_48.png")));
    mSystemTrayIcon->setContextMenu(mTrayMenu);
    mSystemTrayIcon->show();
    connect(mSystemTrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onTrayActivated(reason); });

    static bool sNoTrayLogged = false;
    if (!sNoTrayLogged && !SystemTray::available()) {
        sNoTrayLogged = true;
        qDebug() << "no system tray: the window opens on a second launch of the program";
    }
}

void MainWindowBase::showSessionNotice(int notice)
{
    if (notice != ShortcutsReachOnlyX11Programs)
        return;
    const QString text = familyText("在此 Wayland 会话中，自定义快捷键只能送达 X11 程序：桌面未允许向其他程序输入按键。");
    if (mSystemTrayIcon && mSystemTrayIcon->isVisible() && SystemTray::available()
        && QSystemTrayIcon::supportsMessages()) {
        mSystemTrayIcon->showMessage(QStringLiteral("Slidewand"), text, QSystemTrayIcon::Information, 15000);
        return;
    }
    // Without a tray to speak from: a box that holds up nothing else.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Slidewand"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void MainWindowBase::onQuitAction()
{
    if (WinUtils* utils = WinUtils::instance())
        utils->recoverCursor();
    if (mSystemTrayIcon) {
        // The loop ends before a deferred delete would run: take the icon
        // out of the tray now.
        mSystemTrayIcon->hide();
        mSystemTrayIcon->deleteLater();
        mSystemTrayIcon = nullptr;
    }
    qDebug() << "quit app";
    QCoreApplication::quit();
}

void MainWindowBase::onCloseToTray()
{
    // Hidden into a tray that is not there, the window could only come back
    // on a second launch and the program could not be ended at all. Asked at
    // each close: a tray host may have come up since.
    if (!SystemTray::available()) {
        qDebug() << "no system tray: the close button ends the program";
        onQuitAction();
        return;
    }
    mIsHideToTray = true;
    hide();
}

void MainWindowBase::onTrayActivated(int reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    mIsHideToTray = false;
    bringOnScreen(true);
    activateWindow();
}

bool MainWindowBase::eventFilter(QObject* watched, QEvent* event)
{
    // The path field wraps a long path over its lines; Return would put a
    // line break into the path.
    if (event->type() == QEvent::KeyPress && watched == mUi.mTextEditLocalFileURL) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    // Presses on child widgets never reach the window's own press handler.
    closeLanguageMenuOnPress(watched, press->globalPos());

    // A press elsewhere ends an edit of the countdown field. Only then is the
    // focus moved: a press that gives another field the focus must keep it.
    // The field is asked as the window's focus child, not for the focus: a
    // press in another window of the program has made that one active, and
    // coming back the field would have the focus again.
    QLineEdit* countdown = mUi.mEditCountdownTime;
    if (countdown && watched != countdown && focusWidget() == countdown) {
        countdown->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }

    // The sliders jump to the pressed place; their own press handling then
    // drags the handle from there.
    if (press->button() == Qt::LeftButton && watched
        && (watched == mUi.mSliderMouseResolution || watched == mUi.mSliderSplotlight
            || watched == mUi.mSliderDigitalLaser)) {
        auto* slider = static_cast<QSlider*>(watched);
        const int value = QStyle::sliderValueFromPosition(
            slider->minimum(), slider->maximum(), qRound(press->localPos().x()), slider->width(), false);
        slider->setValue(value);
        if (watched == mUi.mSliderDigitalLaser) {
            onSliderDigitalLaserMove(value);
            if (mPresenter)
                mPresenter->setDigitalLaserColor(value);
        }
    }
    return false;
}

void MainWindowBase::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->pos();
    auto holds = [&p](const QWidget* widget) {
        return widget && widget->geometry().contains(p);
    };
    if (holds(mUi.frameNav) || holds(mUi.mLabelTitle) || holds(mUi.mLabelBatteryImage)) {
        mDragPosition = event->globalPos();
        mIsDragging = true;
    }

    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // A chooser takes the presses on itself, so this press is outside it.
        if (mKeyFuncComboBoxS5Click && mKeyFuncComboBoxS5Click->isPopupShown()) {
            mKeyFuncComboBoxS5Click->hidePopup();
            adjustS5ClickHost();
        }
        if (mKeyFuncComboBoxS5LongPress && mKeyFuncComboBoxS5LongPress->isPopupShown()) {
            mKeyFuncComboBoxS5LongPress->hidePopup();
            adjustS5LongPressHost();
        }
        if (mKeyFuncComboBoxS6Click && mKeyFuncComboBoxS6Click->isPopupShown()) {
            mKeyFuncComboBoxS6Click->hidePopup();
            adjustS6ClickHost();
        }
        if (mKeyFunc2ComboBoxS6LongPress && mKeyFunc2ComboBoxS6LongPress->isPopupShown()) {
            mKeyFunc2ComboBoxS6LongPress->hidePopup();
            adjustS6LongPressHost();
        }

        // The language drop-down closes in the application's event filter.
        const QPoint global = event->globalPos();
        if (QWidget* menu = mFamily.fileShareButtonMenu ? mFamily.fileShareButtonMenu() : nullptr) {
            if (menu->isVisible() && !menu->geometry().contains(global))
                menu->hide();
        }
    }
    QWidget::mousePressEvent(event);
}

void MainWindowBase::hideEvent(QHideEvent* event)
{
    // Hidden to the tray or minimised (which unmaps the window): the
    // drop-down would float alone on the desktop.
    closeLanguageMenu();
    QMainWindow::hideEvent(event);
}

void MainWindowBase::changeEvent(QEvent* event)
{
    // Without a window manager a minimised window is not unmapped.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        closeLanguageMenu();
    QMainWindow::changeEvent(event);
}

void MainWindowBase::mouseMoveEvent(QMouseEvent* event)
{
    if (mIsDragging) {
        const QPoint global = event->globalPos();
        move(pos() + global - mDragPosition);
        mDragPosition = global;
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindowBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (mIsDragging) {
        move(pos() + event->globalPos() - mDragPosition);
        mIsDragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

bool MainWindowBase::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // Device notices come from the hidraw monitor, not from window messages.
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}
