#!/bin/sh
# Builds a Release into build-package/ and makes the Debian package there
# (slidewand_<version>_<arch>.deb), installing under /usr, with the build
# flags a Debian package build uses (hardening, reproducible paths), the same
# bytes from every build of one commit, whatever the umask. JOBS sets the
# build's parallelism (default: every core).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh package
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# One date for whatever the build and the package stamp (compiled-in resources,
# every file in the .deb): the changelog's, so that a build of one commit
# gives the same package wherever and whenever it runs.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l dist/debian/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
launcher=""
if command -v ccache >/dev/null 2>&1; then
    # ccache would write paths under its base folder relative into the debug
    # information, which the build id sums up: the bytes would depend on it.
    unset CCACHE_BASEDIR
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DSLIDEWAND_BENCH=OFF -DSLIDEWAND_SANITIZE=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" $launcher >/dev/null
cmake --build build-package -j "${JOBS:-$(nproc)}"
cd build-package
cpack -G DEB
ls -1 "$PWD"/*.deb
