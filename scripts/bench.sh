#!/bin/sh
# Builds Release and runs every benchmark, each pinned to one core.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSLIDEWAND_BENCH=ON >/dev/null
cmake --build build-bench -j "${JOBS:-$(nproc)}"
for bench in build-bench/bin/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    sh tests/support/run-test.sh --x11 taskset -c 0 "$bench"
done
# The magnifier in a Wayland session: its picture through the session's own
# Screenshot portal (sway with xdg-desktop-portal-wlr); skipped where no
# headless session can start.
echo "== bench_magnifier_portal (Wayland session)"
rc=0
SW_WAYLAND_PIPEWIRE=1 sh tests/support/run-test.sh --wayland taskset -c 0 build-bench/bin/bench_magnifier_portal || rc=$?
[ "$rc" -eq 0 ] || [ "$rc" -eq 77 ]
