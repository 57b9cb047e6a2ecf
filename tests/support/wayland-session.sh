#!/bin/sh
# wayland-session.sh COMMAND [ARG...]: runs COMMAND inside a Wayland session
# of its own: a private session bus, then a headless compositor with
# Xwayland and virtual outputs. Ends everything it started when COMMAND ends
# and exits with COMMAND's code; exits 77 (a skip) with the reason when the
# session cannot start here.
#
# COMMAND gets WAYLAND_DISPLAY (an absolute path), DISPLAY (Xwayland's; and
# XAUTHORITY where the compositor wants one), XDG_SESSION_TYPE=wayland,
# XDG_CURRENT_DESKTOP, DBUS_SESSION_BUS_ADDRESS, SW_WAYLAND_SESSION (the
# compositor's name) and under sway SWAYSOCK (for swaymsg); QT_QPA_PLATFORM
# is unset, as in a user's session. Services the bus starts (the portals)
# see the same.
#
#   SW_WAYLAND_COMPOSITOR sway (default) or mutter
#   SW_WAYLAND_OUTPUTS    output sizes, left to right (default "1920x1080";
#                         mutter: the first only)
#   SW_WAYLAND_PIPEWIRE   when 1, also a PipeWire daemon on COMMAND's
#                         XDG_RUNTIME_DIR (xdg-desktop-portal-wlr quits without)
#
# sway refuses to run as root: under root it runs as an unprivileged uid
# (SW_WAYLAND_UID, default 65534 "nobody") in a runtime folder of its own,
# and Xwayland is told to let the calling user in. mutter runs as the
# caller. COMMAND itself always runs as the caller.
set -u

base=
compositor_pid=
bus_pid=
pipewire_pid=
cleanup() {
    trap - EXIT INT TERM
    [ -n "$pipewire_pid" ] && kill "$pipewire_pid" 2>/dev/null
    if [ -n "$compositor_pid" ]; then
        # Xwayland is in the compositor's group, and ends a moment after it.
        kill -TERM -"$compositor_pid" 2>/dev/null
        i=0
        while kill -0 -"$compositor_pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
        kill -KILL -"$compositor_pid" 2>/dev/null
    fi
    # Portals the bus started end with their bus.
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    [ -n "$base" ] && rm -rf "$base"
}
trap 'cleanup; exit 1' INT TERM
trap cleanup EXIT

skip() {
    echo "wayland-session: skipped: $*" >&2
    [ -n "$base" ] && [ -s "$base/compositor.log" ] && tail -n 20 "$base/compositor.log" >&2
    cleanup
    exit 77
}

[ $# -gt 0 ] || { echo "usage: wayland-session.sh COMMAND [ARG...]" >&2; exit 2; }
compositor=${SW_WAYLAND_COMPOSITOR:-sway}
case "$compositor" in
sway | mutter) ;;
*)
    echo "wayland-session: SW_WAYLAND_COMPOSITOR is sway or mutter, not '$compositor'" >&2
    exit 2
    ;;
esac
for tool in "$compositor" Xwayland dbus-daemon dbus-update-activation-environment xhost xprop setsid; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh test)"
done

base=$(mktemp -d /tmp/swwayland.XXXXXX) || skip "no scratch folder"
chmod 755 "$base"
mkdir "$base/run"
# Xwayland makes its socket here; made by another user, it would be theirs alone.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }

mkfifo "$base/bus" || skip "no fifo"
dbus-daemon --session --nofork --print-address=3 3>"$base/bus" >/dev/null 2>"$base/bus.log" &
bus_pid=$!
address=
read -r address <"$base/bus"
[ -n "$address" ] || skip "the session bus did not start: $(cat "$base/bus.log")"
export DBUS_SESSION_BUS_ADDRESS="$address"

outputs=${SW_WAYLAND_OUTPUTS:-1920x1080}

# wait_for TEST WHAT: polls TEST while the compositor runs, a minute at most.
wait_for() {
    i=0
    while ! eval "$1"; do
        kill -0 "$compositor_pid" 2>/dev/null || skip "$compositor ended at start"
        [ $i -lt 600 ] || skip "$2 within a minute"
        sleep 0.1
        i=$((i + 1))
    done
}

start_sway() {
    runner=
    allow=
    if [ "$(id -u)" -eq 0 ]; then
        uid=${SW_WAYLAND_UID:-65534}
        command -v setpriv >/dev/null 2>&1 || skip "setpriv is missing, and sway does not run as root"
        chown "$uid:$uid" "$base/run" || skip "cannot hand the runtime folder to uid $uid"
        runner="setpriv --reuid=$uid --regid=$uid --clear-groups"
        allow="si:localuser:root"
    fi
    chmod 700 "$base/run"
    # Outputs side by side; the first is the primary one.
    n=0
    x=0
    : >"$base/config"
    for size in $outputs; do
        n=$((n + 1))
        echo "output HEADLESS-$n resolution $size position $x 0" >>"$base/config"
        x=$((x + ${size%x*}))
    done
    {
        echo "xwayland force"
        echo "focus_follows_mouse no"
        echo "exec sh $base/ready.sh"
    } >>"$base/config"
    # Run by sway once it is up: lets the caller into Xwayland (which holds
    # the connection until it is ready), then says where the displays are.
    {
        [ -z "$allow" ] || echo "xhost +$allow >/dev/null || exit 1"
        echo 'echo "$WAYLAND_DISPLAY $DISPLAY $SWAYSOCK" >"$XDG_RUNTIME_DIR/ready.tmp"'
        echo 'mv "$XDG_RUNTIME_DIR/ready.tmp" "$XDG_RUNTIME_DIR/ready"'
    } >"$base/ready.sh"
    chmod 644 "$base/config" "$base/ready.sh"
    # setsid: a group of its own, ended as one.
    (cd "$base" && exec setsid $runner env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$base" \
        XDG_RUNTIME_DIR="$base/run" LANG=C.UTF-8 WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=$n sway -c "$base/config" >"$base/compositor.log" 2>&1) &
    compositor_pid=$!
    wait_for '[ -s "$base/run/ready" ]' "sway and Xwayland were not up"
    read -r wayland display swaysock <"$base/run/ready"
    [ -n "$display" ] || skip "sway started no Xwayland"
    export WAYLAND_DISPLAY="$base/run/$wayland" DISPLAY="$display" SWAYSOCK="$swaysock" XDG_CURRENT_DESKTOP=sway
}

start_mutter() {
    chmod 700 "$base/run"
    # shellcheck disable=SC2086
    set -- $outputs
    (cd "$base" && exec setsid env HOME="$base" XDG_RUNTIME_DIR="$base/run" XDG_CURRENT_DESKTOP=GNOME \
        XDG_SESSION_TYPE=wayland mutter --wayland --headless --virtual-monitor "${1:-1920x1080}" \
        --wayland-display=wayland-0 >"$base/compositor.log" 2>&1) &
    compositor_pid=$!
    wait_for 'grep -qs "Using public X11 display" "$base/compositor.log" && [ -S "$base/run/wayland-0" ]' \
        "mutter and its X display were not up"
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$base/compositor.log" | head -n 1)
    auth=$(ls "$base/run"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    [ -n "$auth" ] || skip "mutter left no Xwayland cookie"
    export WAYLAND_DISPLAY="$base/run/wayland-0" DISPLAY="$display" XAUTHORITY="$auth" XDG_CURRENT_DESKTOP=GNOME
    # Its Xwayland starts at the first X client.
    wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1' "mutter's Xwayland did not answer"
}

unset QT_QPA_PLATFORM WAYLAND_SOCKET SWAYSOCK XAUTHORITY
export XDG_SESSION_TYPE=wayland SW_WAYLAND_SESSION="$compositor"
"start_$compositor"
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP \
    ${XAUTHORITY:+XAUTHORITY} ${SWAYSOCK:+SWAYSOCK} || skip "the bus took no environment"

if [ "${SW_WAYLAND_PIPEWIRE:-0}" = 1 ]; then
    command -v pipewire >/dev/null 2>&1 || skip "pipewire is not installed (scripts/install-deps.sh test)"
    pipewire >"$base/pipewire.log" 2>&1 &
    pipewire_pid=$!
    i=0
    while [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ]; do
        kill -0 "$pipewire_pid" 2>/dev/null || skip "pipewire ended at start: $(tail -n 5 "$base/pipewire.log")"
        [ $i -lt 300 ] || skip "pipewire was not up within 30 s"
        sleep 0.1
        i=$((i + 1))
    done
fi

"$@"
rc=$?
cleanup
exit $rc
