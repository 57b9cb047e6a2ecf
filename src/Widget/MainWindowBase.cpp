#include "MainWindowBase.h"

#include "WinUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

MainWindowBase::MainWindowBase(const QSize& size, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(size);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("mWidgetFrame"));
    frame->setStyleSheet(QStringLiteral("#mWidgetFrame { background: #182533; border-radius: 8px; }"));
    setCentralWidget(frame);
    initTrayIcon();
}

void MainWindowBase::initTrayIcon()
{
    mTrayMenu = new QMenu(this);
    mActionQuit = new QAction(tr("退出"), this);
    mActionQuit->setObjectName(QStringLiteral("mActionQuit"));
    connect(mActionQuit, &QAction::triggered, this, &MainWindowBase::onActionQuit);
    mTrayMenu->addAction(mActionQuit);

    mTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/res1/tray_icon.svg")), this);
    mTrayIcon->setToolTip(QStringLiteral("Slidewand"));
    mTrayIcon->setContextMenu(mTrayMenu);
    mTrayIcon->show();
}

void MainWindowBase::onActionQuit()
{
    if (WinUtils* utils = WinUtils::instance())
        utils->recoverCursor();
    if (mTrayIcon) {
        mTrayIcon->hide();
        mTrayIcon->deleteLater();
        mTrayIcon = nullptr;
    }
    qDebug() << "quit app";
    QCoreApplication::quit();
}
