#!/bin/sh
# Runs one test executable in a fresh private environment: its own home,
# settings, temporary folder and, for X tests, its own Xvfb server; for
# Wayland tests, a headless Wayland session of its own (wayland-session.sh),
# where the test itself talks to Xwayland.
set -u
mode=$1; shift
. "$(dirname "$0")/xvfb.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/swtest.XXXXXX") || exit 1
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
mkdir -p "$tmp/home" "$tmp/tmp" "$tmp/config" "$tmp/data" "$tmp/sw" "$tmp/run"
chmod 700 "$tmp/run"
export SW_TEST_SANDBOX=1 SLIDEWAND_HOME="$tmp/sw" HOME="$tmp/home" TMPDIR="$tmp/tmp" \
    XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8
# Nothing may reach a real web service.
export SLIDEWAND_WEB_BASE="${SLIDEWAND_WEB_BASE:-http://127.0.0.1:9/Tavik/}"
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
# The session is the one set up below, never the desktop the tests were started from.
unset XDG_SESSION_TYPE WAYLAND_DISPLAY XDG_CURRENT_DESKTOP

if [ "$mode" = --x11 ]; then
    sw_start_xvfb "$tmp" run-test || exit 1
elif [ "$mode" = --wayland ]; then
    set -- sh "$(dirname "$0")/wayland-session.sh" env QT_QPA_PLATFORM=xcb "$@"
else
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen
fi

"$@"
rc=$?
exit $rc
