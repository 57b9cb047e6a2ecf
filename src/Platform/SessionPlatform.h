#pragma once

#include <QProcessEnvironment>
#include <QString>

// Which Qt platform the program runs on, decided from the environment before
// the application object exists. The tools are override-redirect X windows
// over the whole screen; on Qt's Wayland platform they would be ordinary
// windows that the compositor tiles and focuses, so a Wayland session runs
// the program through Xwayland unless the user chose otherwise.
namespace SessionPlatform {

struct Choice
{
    // "wayland", else XDG_SESSION_TYPE as set ("x11", "tty", ...), or "unknown".
    QString session;
    // The platform to ask Qt for ("xcb"); empty leaves Qt's own choice.
    QString platform;
    // QT_QPA_PLATFORM as the user set it; empty when not set.
    QString userPlatform;
    // The X display the program will use; empty when none is set.
    QString display;
    // One line for the user when the program cannot start; empty when it can.
    QString error;
};

Choice choose(const QProcessEnvironment& env);

// XDG_SESSION_TYPE=wayland, or WAYLAND_DISPLAY set: in the given environment,
// and in this process's.
bool isWaylandSession(const QProcessEnvironment& env);
bool inWaylandSession();

// The log's start-up line: the session and the platform in use.
QString describe(const Choice& choice, const QString& platformInUse);

// Whether the X display of the environment accepts a connection; false and
// the reason when not.
bool xDisplayAnswers(QString* why);

} // namespace SessionPlatform
