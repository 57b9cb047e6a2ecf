#!/bin/sh
# Builds a Release into build-package/ and makes the Debian package there
# (slidewand_<version>_<arch>.deb), installing under /usr.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DSLIDEWAND_BENCH=OFF -DSLIDEWAND_SANITIZE=OFF >/dev/null
cmake --build build-package -j "${JOBS:-$(nproc)}"
cd build-package
cpack -G DEB
ls -1 "$PWD"/*.deb
