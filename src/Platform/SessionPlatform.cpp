/*
 * Works out from environment variables which Qt platform to ask for, words the result for the log
 * and tries the X display. choose and inWaylandSession both rest on isWaylandSession, so they
 * agree on what a Wayland session is. No state is kept between calls.
 */
#include "SessionPlatform.h"

#include <xcb/xcb.h>

namespace SessionPlatform {

bool isWaylandSession(const QProcessEnvironment& env)
{
    // A compositor started from a console leaves XDG_SESSION_TYPE at "tty"
    // but sets WAYLAND_DISPLAY.
    return env.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed().toLower() == QLatin1String("wayland")
        || !env.value(QStringLiteral("WAYLAND_DISPLAY")).trimmed().isEmpty();
}

bool inWaylandSession()
{
    QProcessEnvironment env;
    // Copies just the variables isWaylandSession reads; if it reads another, add that here. An
    // unset one goes in empty, which counts as not set.
    for (const char* name : { "XDG_SESSION_TYPE", "WAYLAND_DISPLAY" })
        env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    return isWaylandSession(env);
}

Choice choose(const QProcessEnvironment& env)
{
    Choice choice;
    const QString type = env.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed().toLower();
    const bool wayland = isWaylandSession(env);
    choice.session = wayland ? QStringLiteral("wayland") : type.isEmpty() ? QStringLiteral("unknown") : type;
    choice.display = env.value(QStringLiteral("DISPLAY")).trimmed();
    choice.userPlatform = env.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed();
    // The user's own platform wins even before DISPLAY is looked at, so QT_QPA_PLATFORM=wayland
    // gives no error without an X display.
    if (!choice.userPlatform.isEmpty() || !wayland)
        return choice;
    if (choice.display.isEmpty()) {
        choice.error = QStringLiteral("Slidewand needs Xwayland: this Wayland session has no X display "
                                      "(DISPLAY is not set); install or enable Xwayland and log in again.");
        return choice;
    }
    choice.platform = QStringLiteral("xcb");
    return choice;
}

QString describe(const Choice& choice, const QString& platformInUse)
{
    QString line = QStringLiteral("session %1, platform %2").arg(choice.session, platformInUse);
    if (!choice.userPlatform.isEmpty())
        line += QStringLiteral(" (QT_QPA_PLATFORM=%1)").arg(choice.userPlatform);
    if (choice.session == QLatin1String("wayland") && platformInUse == QLatin1String("xcb"))
        line += QStringLiteral(" through Xwayland on %1").arg(choice.display);
    else if (platformInUse.startsWith(QLatin1String("wayland")))
        line += QStringLiteral(": the tools are ordinary windows here, not over the whole screen");
    return line;
}

bool xDisplayAnswers(QString* why)
{
    // xcb_connect returns an object even when it fails. The error has to be read before
    // xcb_disconnect, which frees that object and is needed in both cases.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error && why) {
        *why = error == XCB_CONN_CLOSED_PARSE_ERR     ? QStringLiteral("DISPLAY is not a display name")
            : error == XCB_CONN_CLOSED_INVALID_SCREEN ? QStringLiteral("it has no such screen")
                                                      : QStringLiteral("it does not answer");
    }
    return !error;
}

} // namespace SessionPlatform
