#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray-resident main window of the 2k layout family.
class MainWindow2k : public QMainWindow
{
    Q_OBJECT
public:
    static MainWindow2k* instance();

    explicit MainWindow2k(QWidget* parent = nullptr);

private slots:
    void onActionQuit();

private:
    void initTrayIcon();

    QSystemTrayIcon* mTrayIcon = nullptr;
    QMenu* mTrayMenu = nullptr;
    QAction* mActionQuit = nullptr;
};
