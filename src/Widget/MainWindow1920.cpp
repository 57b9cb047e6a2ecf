#include "MainWindow1920.h"

#include "WinUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

MainWindow1920* MainWindow1920::instance()
{
    static MainWindow1920* const window = new MainWindow1920(nullptr);
    return window;
}

MainWindow1920::MainWindow1920(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(1000, 640);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("mWidgetFrame"));
    frame->setStyleSheet(QStringLiteral("#mWidgetFrame { background: #182533; border-radius: 8px; }"));
    setCentralWidget(frame);
    initTrayIcon();
}

void MainWindow1920::initTrayIcon()
{
    mTrayMenu = new QMenu(this);
    mActionQuit = new QAction(tr("退出"), this);
    mActionQuit->setObjectName(QStringLiteral("mActionQuit"));
    connect(mActionQuit, &QAction::triggered, this, &MainWindow1920::onActionQuit);
    mTrayMenu->addAction(mActionQuit);

    mTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/res1/tray_icon.svg")), this);
    mTrayIcon->setToolTip(QStringLiteral("Slidewand"));
    mTrayIcon->setContextMenu(mTrayMenu);
    mTrayIcon->show();
}

void MainWindow1920::onActionQuit()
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
