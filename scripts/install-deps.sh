#!/bin/sh
# Installs the Debian packages that one purpose needs, and only those missing:
#   install-deps.sh run       build and start the program
#   install-deps.sh xvfb      a virtual X server, for starting it without a display
#   install-deps.sh test      build and run the tests, benchmarks and fuzz targets
#   install-deps.sh package   build the Debian package
# Several purposes may be named. Says nothing when everything is there. Needs
# root (or sudo) only when something is missing; without either it names the
# missing packages and the command that installs them as root, and fails.
set -eu

# Building the program, and what it needs at run time beyond Qt's libraries
# (the Chinese interface's font, Qt's own translations).
RUN_PACKAGES="
cmake make g++ pkg-config
qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5x11extras5-dev qttools5-dev qttools5-dev-tools
libx11-dev libx11-xcb-dev libxcb1-dev libxcb-randr0-dev libxi-dev libxtst-dev libxext-dev libudev-dev libssl-dev zlib1g-dev
fonts-wqy-microhei qttranslations5-l10n
"

XVFB_PACKAGES="xvfb"

# What only the tests, the benchmarks and the fuzz targets use: X servers,
# window managers, a compositor and a tray host to run the program under,
# the checkers of the installed files and of the package. Packages that a
# test needs go here.
TEST_PACKAGES="
libbenchmark-dev libjpeg-dev
clang libclang-rt-dev
lld
xvfb xauth x11-utils xcompmgr openbox imagemagick trayer
xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
mutter kwin-x11 xfwm4 dbus
kwin-style-breeze
desktop-file-utils appstream
dpkg-dev file lintian
"

# cpack's Debian generator reads the program's libraries with file and
# dpkg-shlibdeps; package.sh takes Debian's build flags from dpkg-buildflags.
PACKAGE_PACKAGES="dpkg-dev file"

[ $# -gt 0 ] || set -- run
wanted=""
for purpose in "$@"; do
    case "$purpose" in
    run) wanted="$wanted $RUN_PACKAGES" ;;
    xvfb) wanted="$wanted $XVFB_PACKAGES" ;;
    test) wanted="$wanted $RUN_PACKAGES $TEST_PACKAGES" ;;
    package) wanted="$wanted $RUN_PACKAGES $PACKAGE_PACKAGES" ;;
    *)
        echo "install-deps: unknown purpose '$purpose' (run, xvfb, test, package)" >&2
        exit 2
        ;;
    esac
done

missing=""
count=0
for pkg in $wanted; do
    case " $missing " in *" $pkg "*) continue ;; esac
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    if [ "$status" != installed ]; then
        missing="$missing $pkg"
        count=$((count + 1))
    fi
done
[ -z "$missing" ] && exit 0
missing=${missing# }

command="apt-get update && apt-get install -y --no-install-recommends $missing"
refuse() {
    echo "install-deps: $1; these $count packages are missing:" >&2
    echo "    $missing" >&2
    echo "install-deps: install them as root, then run this again:" >&2
    echo "    su -c '$command'" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root=sudo
else
    refuse "installing needs root, and there is neither root nor sudo"
fi

echo "install-deps: installing $count Debian packages for: $*"
echo "    $missing"
echo "install-deps: apt says below what they pull in and how much it downloads; on a fresh"
echo "install-deps: system (hundreds of packages) this takes some minutes. apt's progress follows."
[ -z "$as_root" ] || echo "install-deps: asking sudo for root."
# A progress bar on a terminal; a log gets apt's lines.
fancy=""
[ ! -t 1 ] || fancy="-o Dpkg::Progress-Fancy=1"
# shellcheck disable=SC2086
if ! $as_root apt-get update || ! $as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends $fancy $missing; then
    refuse "apt-get failed"
fi
echo "install-deps: done."
