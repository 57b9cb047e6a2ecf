#include "MainWindowBase.h"

#include "WinUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

void MainWindowBase::registerUsbNative() { }

void MainWindowBase::initSystemTray()
{
    mIsCountdown = false;
    mQuitAction = new QAction(familyText("退出"), this);
    connect(mQuitAction, &QAction::triggered, this, &MainWindowBase::onQuitAction);
    mTrayMenu = new QMenu(this);
    mTrayMenu->addAction(mQuitAction);

    mSystemTrayIcon = new QSystemTrayIcon(this);
    mSystemTrayIcon->setToolTip(QStringLiteral("Slidewand"));
    mSystemTrayIcon->setIcon(QIcon(QStringLiteral(":/res1/tray_icon.svg")));
    mSystemTrayIcon->setContextMenu(mTrayMenu);
    mSystemTrayIcon->show();
}

void MainWindowBase::onQuitAction()
{
    WinUtils::instance()->recoverCursor();
    if (mSystemTrayIcon) {
        mSystemTrayIcon->deleteLater();
        mSystemTrayIcon = nullptr;
    }
    qDebug() << "quit app";
    QCoreApplication::quit();
}

void MainWindowBase::onCloseToTray() { }

void MainWindowBase::onTrayActivated(int reason)
{
    Q_UNUSED(reason)
}

bool MainWindowBase::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched)
    Q_UNUSED(event)
    return false;
}

void MainWindowBase::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void MainWindowBase::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void MainWindowBase::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

bool MainWindowBase::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}
