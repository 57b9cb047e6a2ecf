#include "MainWindow2k.h"

#include "WinUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

MainWindow2k* MainWindow2k::instance()
{
    static MainWindow2k* const window = new MainWindow2k(nullptr);
    return window;
}

MainWindow2k::MainWindow2k(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(1340, 860);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("mWidgetFrame"));
    frame->setStyleSheet(QStringLiteral("#mWidgetFrame { background: #182533; border-radius: 8px; }"));
    setCentralWidget(frame);
    initTrayIcon();
}

void MainWindow2k::initTrayIcon()
{
    mTrayMenu = new QMenu(this);
    mActionQuit = new QAction(tr("退出"), this);
    mActionQuit->setObjectName(QStringLiteral("mActionQuit"));
    connect(mActionQuit, &QAction::triggered, this, &MainWindow2k::onActionQuit);
    mTrayMenu->addAction(mActionQuit);

    mTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/res1/tray_icon.svg")), this);
    mTrayIcon->setToolTip(QStringLiteral("Slidewand"));
    mTrayIcon->setContextMenu(mTrayMenu);
    mTrayIcon->show();
}

void MainWindow2k::onActionQuit()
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
