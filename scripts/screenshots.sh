#!/bin/sh
# Takes a PNG screenshot of each on-screen tool over a test picture, under
# its own Xvfb with the xcompmgr compositing manager (SW_NO_COMPOSITOR=1:
# without one, as on a desktop that does not composite).
# Usage: scripts/screenshots.sh [OUTDIR] [HELPER]
#   OUTDIR  where desktop.png, laser.png, spotlight.png, magnifier.png and
#           annotation.png go (default build-test/screenshots)
#   HELPER  the tools_screenshot program (default build-test/tests/tools_screenshot)
# Then, when no HELPER is named and ui_screenshot is built, every registered window,
# page and dialog in Chinese and English (<name>_zh.png, <name>_en.png);
# SW_UI_SHOTS limits that to the shots whose names contain it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/xvfb.sh"
out=${1:-$root/build-test/screenshots}
helper=${2:-$root/build-test/tests/tools_screenshot}
if [ ! -x "$helper" ]; then
    echo "screenshots: $helper is missing; build with cmake --build build-test" >&2
    exit 1
fi
compositor=1
[ "${SW_NO_COMPOSITOR:-0}" = 1 ] && compositor=0
needed="Xvfb import"
[ $compositor = 1 ] && needed="$needed xcompmgr"
for tool in $needed; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool not found (scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
# The default build is sanitized; Qt's and X's lifetime allocations are no leak.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/swshots.XXXXXX")
xvfb_pid=
xcm_pid=
helper_pid=
cleanup() {
    [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null
    [ -n "$xcm_pid" ] && kill "$xcm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

sw_start_xvfb "$tmp" screenshots || exit 1
unset WAYLAND_DISPLAY
if [ $compositor = 1 ]; then
    xcompmgr >"$tmp/xcompmgr.log" 2>&1 &
    xcm_pid=$!
fi
export SW_SHOT_COMPOSITOR=$compositor

for tool in none laser spotlight magnifier annotation; do
    name=$tool
    [ "$tool" = none ] && name=desktop
    rm -f "$tmp/ready"
    "$helper" "$tool" "$tmp/ready" >"$tmp/$name.log" 2>&1 &
    helper_pid=$!
    waited=0
    while [ ! -e "$tmp/ready" ]; do
        # The helper says ready once the screen shows the tool; this is only
        # a deadline for a helper that hangs.
        if ! kill -0 "$helper_pid" 2>/dev/null || [ $waited -ge 900 ]; then
            echo "screenshots: the helper did not show $tool" >&2
            cat "$tmp/$name.log" >&2
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    import -window root "$out/$name.png"
    rm -f "$tmp/ready"
    wait "$helper_pid" || true
    helper_pid=
    echo "screenshots: $out/$name.png"
done

ui_helper=$(dirname "$helper")/ui_screenshot
if [ -z "${2:-}" ] && [ -x "$ui_helper" ]; then
    for lang in 0 1; do
        "$ui_helper" "$out" "$lang" ${SW_UI_SHOTS:-} || exit 1
    done
fi
