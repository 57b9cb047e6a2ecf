#pragma once

#include <QProcess>
#include <QRect>
#include <QString>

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
    // Opens the first icon's menu with the right button and, once the menu
    // is on screen and holds the keyboard, picks its only entry from the
    // keyboard. False, with what the screen shows in `why`, when the menu
    // never opened or did not close on the pick.
    bool pickOnlyMenuEntry(QString* why) const;
    void clickFirstPlace() const;
    // Quits a program through its icon's menu: waits for its icon, picks
    // the quit and waits for the program to end with code 0 and for its
    // icon to go. False, with the reason and the screen in `why`, otherwise.
    bool quitProgram(QProcess& program, QString* why) const;
    // After a case, whatever it left: a host that is running and a first
    // place that shows no icon of ours. Restarts the host when it is gone
    // or stays stuck on a left-over icon.
    bool settle(QString* why);

private:
    bool launch();

    QProcess mHost;
    QRect mFirstPlace;
};
