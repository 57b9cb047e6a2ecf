#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QSystemTrayIcon;

// What both layout families of the main window share: the frameless look and
// the tray icon with its quit action.
class MainWindowBase : public QMainWindow
{
    Q_OBJECT
public:
    MainWindowBase(const QSize& size, QWidget* parent);

private slots:
    void onActionQuit();

private:
    void initTrayIcon();

    QSystemTrayIcon* mTrayIcon = nullptr;
    QMenu* mTrayMenu = nullptr;
    QAction* mActionQuit = nullptr;
};
