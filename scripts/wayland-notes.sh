#!/bin/sh
# Says what a Wayland session limits for Slidewand and which of it applies
# on this machine; says nothing outside a Wayland session. run.sh calls it
# before starting the program.
set -u
case "${XDG_SESSION_TYPE:-}" in
wayland) ;;
*) [ -n "${WAYLAND_DISPLAY:-}" ] || exit 0 ;;
esac

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}
say() {
    echo "run: $*"
}

desktop=${XDG_CURRENT_DESKTOP:-}
say "a Wayland session (${desktop:-desktop unknown}): Slidewand runs through Xwayland, as an X11 program."
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    say "  QT_QPA_PLATFORM=$QT_QPA_PLATFORM is set and used as it is; on Qt's wayland platform the"
    say "  tools are ordinary windows, not over the whole screen."
fi
if [ -z "${DISPLAY:-}" ]; then
    say "  there is no X display (DISPLAY is not set): Slidewand needs Xwayland and will not start."
fi
say "  a click on a native Wayland window does not put the tools away (the hooks see only X11 programs)."
if installed xdg-desktop-portal \
    && { installed xdg-desktop-portal-gnome || installed xdg-desktop-portal-kde || installed xdg-desktop-portal-wlr; }; then
    say "  the magnifier takes the screen's picture through the desktop portal."
else
    say "  the magnifier needs the desktop portal, which is not installed: xdg-desktop-portal with"
    say "  its -gnome, -kde or -wlr backend."
fi
say "  shortcuts reach native Wayland programs only through the desktop portal's remote desktop,"
say "  once you allow it (GNOME, KDE Plasma); otherwise they reach X11 programs only."

# Qt shows the tray icon through a StatusNotifier host on the session bus.
tray=unknown
if command -v dbus-send >/dev/null 2>&1; then
    case "$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null)" in
    *"boolean true"*) tray=yes ;;
    *) tray=no ;;
    esac
fi
case "$tray" in
yes) exit 0 ;;
no) say "  no tray host runs: the window opens at start and its close button ends the program." ;;
*) say "  the tray icon needs a tray host; without one the window opens at start." ;;
esac
case "$desktop" in
*GNOME*)
    say "  On GNOME the tray host is the AppIndicator extension: install"
    say "  gnome-shell-extension-appindicator, enable it (Extensions) and log in again."
    ;;
*) say "  A panel with a system tray is one." ;;
esac
