#!/bin/sh
# Installs what building and running need (when missing), builds Slidewand
# (Release) into build/ and starts it. JOBS sets the build's parallelism
# (default: every core). Without a display, or with one that no server
# answers, it starts on a virtual X server of its own, says how to look at it
# and stop it, and takes that server down when the program ends; while one
# such copy runs, another run says where it is and ends.
set -eu
cd "$(dirname "$0")/.."
headless=""
reason="no display found"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
fi
sh scripts/install-deps.sh run ${headless:+xvfb}
# A display left from another session (its server gone) counts as none.
if [ -n "${DISPLAY:-}" ] && ! xset q >/dev/null 2>&1; then
    reason="the display $DISPLAY does not answer"
    echo "run: $reason (its X server has ended, or lets no one in): taken as no display."
    unset DISPLAY
    if [ -z "${WAYLAND_DISPLAY:-}" ]; then
        headless=1
        sh scripts/install-deps.sh xvfb
    fi
fi
echo "run: building into build/ (Release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSLIDEWAND_BENCH=OFF >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}"
[ -n "$headless" ] || exec build/bin/Slidewand "$@"

home=${SLIDEWAND_HOME:-$PWD/build/bin}
log="$home/Log/SlidewandLog.txt"
# A copy this script started on its own X server, for the same home (the
# program's one copy per home and runtime folder): "script's pid, display,
# home, runtime folder", one a line.
running=build/run-headless
if [ -f "$running" ]; then
    { read -r its_pid && read -r its_display && read -r its_home && read -r its_runtime; } <"$running" || true
    if [ "${its_home:-}" = "$home" ] && [ "${its_runtime:-}" = "${XDG_RUNTIME_DIR:-}" ] \
        && kill -0 "${its_pid:-0}" 2>/dev/null && DISPLAY=$its_display xset q >/dev/null 2>&1; then
        cat <<EOF
run: Slidewand already runs on the virtual X server (display $its_display) of the run.sh
run: that started it (process $its_pid); nothing more to start.
run:   its log:  $log
run:   see it:   DISPLAY=$its_display import -window root slidewand.png  (package imagemagick)
run:   stop it:  Ctrl+C there, or kill $its_pid
EOF
        exit 0
    fi
fi

# Xvfb writes its display number once it accepts clients. In a session of
# its own, so that Ctrl+C reaches the program and this script, which then
# stop the program first and the server after it.
scratch=$(mktemp -d)
xvfb=""
program=""
# Ends a child: politely, then for good if it does not end within 10 s.
stop() {
    kill "$1" 2>/dev/null || return 0
    tries=0
    while kill -0 "$1" 2>/dev/null && [ "$tries" -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    [ -z "$program" ] || stop "$program"
    [ -z "$xvfb" ] || stop "$xvfb"
    its_pid=""
    [ ! -f "$running" ] || read -r its_pid <"$running" || true
    [ "$its_pid" != "$$" ] || rm -f "$running"
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$scratch/display" ]; do
    tries=$((tries + 1))
    if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -gt 300 ]; then
        echo "run: Xvfb did not start:" >&2
        cat "$scratch/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
display=:$(cat "$scratch/display")
DISPLAY=$display build/bin/Slidewand "$@" &
program=$!
printf '%s\n' "$$" "$display" "$home" "${XDG_RUNTIME_DIR:-}" >"$running"
cat <<EOF
run: $reason: Slidewand runs on a virtual X server (Xvfb, display $display,
run: 1920x1080) that no screen shows; it ends with the program.
run:   its log:  $log
run:   see it:   DISPLAY=$display import -window root slidewand.png  (package imagemagick)
run:   stop it:  Ctrl+C here, or kill $$
run: A first start waits in the dialog that asks for the remote's model: answer it on a
run: real display (start this from a desktop session, or over ssh -X).
EOF
status=0
wait "$program" || status=$?
program=""
exit $status
