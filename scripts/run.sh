#!/bin/sh
# Installs what building and running need (when missing), builds Slidewand
# (Release) into build/ and starts it. JOBS sets the build's parallelism
# (default: every core). Without a display it starts on a virtual X server of
# its own, says how to look at it and stop it, and takes that server down
# when the program ends.
set -eu
cd "$(dirname "$0")/.."
headless=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
fi
sh scripts/install-deps.sh run ${headless:+xvfb}
echo "run: building into build/ (Release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSLIDEWAND_BENCH=OFF >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}"
# What a Wayland session limits, where it applies.
[ -n "$headless" ] || sh scripts/wayland-notes.sh
[ -n "$headless" ] || exec build/bin/Slidewand "$@"

# Xvfb writes its display number once it accepts clients.
scratch=$(mktemp -d)
xvfb=""
program=""
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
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
log="${SLIDEWAND_HOME:-$PWD/build/bin}/Log/SlidewandLog.txt"
DISPLAY=$display build/bin/Slidewand "$@" &
program=$!
cat <<EOF
run: no display found: Slidewand runs on a virtual X server (Xvfb, display $display,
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
