# Sourced by the test runner and the screenshot script.
# sw_start_xvfb DIR NAME: starts Xvfb (1920x1080x24, or SW_XVFB_SCREEN when
# set, e.g. 2560x1440x24) on a display it picks
# itself, so parallel runs never collide; its fifo and log go into DIR. Sets
# xvfb_pid (the caller kills it) and exports DISPLAY and QT_QPA_PLATFORM=xcb.
# On failure says so under NAME, shows the server's log and returns 1.
sw_start_xvfb() {
    mkfifo "$1/displayfd" || return 1
    Xvfb -displayfd 3 -screen 0 "${SW_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 3>"$1/displayfd" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=
    read -r display <"$1/displayfd"
    if [ -z "$display" ]; then
        echo "$2: Xvfb did not start" >&2
        cat "$1/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
}
