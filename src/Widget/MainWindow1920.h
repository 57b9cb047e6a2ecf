#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray-resident main window of the 1920 layout family.
class MainWindow1920 : public QMainWindow
{
    Q_OBJECT
public:
    static MainWindow1920* instance();

    explicit MainWindow1920(QWidget* parent = nullptr);

private slots:
    void onActionQuit();

private:
    void initTrayIcon();

    QSystemTrayIcon* mTrayIcon = nullptr;
    QMenu* mTrayMenu = nullptr;
    QAction* mActionQuit = nullptr;
};
