#pragma once

#include <QProcess>
#include <QRect>

class QSystemTrayIcon;

// A tray host on the test's X server (trayer, a strip at the top left) and
// the place where the first icon of its tray sits.
class TrayHost
{
public:
    ~TrayHost();

    // Starts the host and waits until the tray is there.
    bool start();
    void stop();

    // Learns the first icon's place from an icon of this process; with
    // `leave` the icon goes again, so that the next one takes its place.
    bool learnFirstPlace(QSystemTrayIcon* icon, bool leave);
    QRect firstPlace() const { return mFirstPlace; }
    // The program's teal icon is drawn in the first place.
    bool showsOurIcon() const;
    // Opens the first icon's menu with the right button and picks its only
    // entry from the keyboard.
    void pickOnlyMenuEntry() const;
    void clickFirstPlace() const;

private:
    QProcess mHost;
    QRect mFirstPlace;
};
