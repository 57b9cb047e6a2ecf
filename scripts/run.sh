#!/bin/sh
# Installs what is missing, builds Slidewand (Release) into build/ and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSLIDEWAND_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display found, starting Slidewand under Xvfb"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/Slidewand "$@"
fi
exec build/bin/Slidewand "$@"
