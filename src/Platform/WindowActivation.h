#pragma once

#include <QByteArray>

class QWindow;

// Bringing the program's window to the front for a request the user made
// elsewhere: a second launch from a menu, a launcher or a terminal. Window
// managers that prevent focus stealing (kwin, mutter) honour an activation
// only when it carries the time of that request: the running copy's own last
// event time is older than whatever the user did since, so its request only
// earns a "demands attention" flag. The launch hands its time (and the
// launcher's startup id) to the running copy, which makes its next
// activation carry them.
class WindowActivation
{
public:
    // The X11 implementation unless a test installed another one.
    static WindowActivation* instance();
    // Tests: installs a double (nullptr goes back to the real one).
    static void setInstance(WindowActivation* activation);

    virtual ~WindowActivation() = default;

    // In the launch: its proof of the user's request as one line of text,
    // "time <X server time>" optionally followed by " id <startup id>". The
    // time is the launcher's when it passed a startup id
    // (DESKTOP_STARTUP_ID), else the X server's now. Empty without X.
    virtual QByteArray launchToken() = 0;

    // In the running copy: the window activations that follow (raise,
    // activate, show) carry the time of token, and the next window shown
    // its startup id when one is about to show (a window already up would
    // leave the id to whichever shows next). False, with a log line, for a
    // token that names no time or when there is no X.
    virtual bool adoptLaunch(const QByteArray& token, bool windowShowsNext) = 0;

    // In the running copy, once the window has come up for the launch of
    // token: tells the launcher named by its startup id that the launch is
    // over ("remove: ID=<id>" of the startup-notification protocol), which
    // ends the desktop's busy cursor. Sent once per launch: a window that
    // showed with the id has sent it already. False for a token without a
    // startup id (a launch from a terminal), and with a log line when there
    // is no X.
    virtual bool finishLaunch(const QByteArray& token) = 0;

    // In the running copy, for a window the toolkit takes as shown: asks the
    // window manager to map it again. A manager that let it go (it handled
    // a hide after the show that followed it) then takes it on again; for
    // a window it shows already nothing changes. False, with a log line,
    // when there is no X.
    virtual bool mapAgain(QWindow* window) = 0;

    // Whether the keyboard focus is in a window of this program's, as the X
    // server has it now: the toolkit learns of a move between two of its
    // own windows only from events that may still be on their way, and
    // meanwhile takes the program as inactive. False, with a log line, when
    // there is no X (*here is then left as it was).
    virtual bool focusIsHere(bool* here) = 0;
};
