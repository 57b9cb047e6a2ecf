#!/bin/sh
# Runs one test executable in a fresh private environment: its own home,
# settings, temporary folder and, for X tests, its own Xvfb server.
set -u
mode=$1; shift

tmp=$(mktemp -d "${TMPDIR:-/tmp}/swtest.XXXXXX") || exit 1
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
mkdir -p "$tmp/home" "$tmp/tmp" "$tmp/config" "$tmp/data" "$tmp/sw" "$tmp/run"
chmod 700 "$tmp/run"
export SLIDEWAND_HOME="$tmp/sw" HOME="$tmp/home" TMPDIR="$tmp/tmp" \
    XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8
# Nothing may reach a real web service.
export SLIDEWAND_WEB_BASE="${SLIDEWAND_WEB_BASE:-http://127.0.0.1:9/Tavik/}"
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

if [ "$mode" = --x11 ]; then
    # -displayfd lets the server pick a free display, so parallel tests never collide.
    fifo="$tmp/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r display <"$fifo"
    if [ -z "$display" ]; then
        echo "run-test: Xvfb did not start" >&2
        cat "$tmp/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
else
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen
fi

"$@"
rc=$?
exit $rc
