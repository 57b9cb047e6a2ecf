#!/bin/sh
# Installs the Debian packages that the build, the program and the tests need.
# Installs only what is missing, and says nothing when everything is there.
set -eu

PACKAGES="
cmake make g++ pkg-config
qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5x11extras5-dev qttools5-dev qttools5-dev-tools
libx11-dev libx11-xcb-dev libxcb1-dev libxi-dev libxtst-dev libxext-dev libudev-dev
libssl-dev libbenchmark-dev
clang-14 libclang-rt-14-dev
lld
xvfb xauth x11-utils xcompmgr openbox imagemagick trayer
mutter kwin-x11 xfwm4 dbus
fonts-wqy-microhei
desktop-file-utils appstream dpkg-dev lintian qttranslations5-l10n mmdebstrap
"

missing=""
for pkg in $PACKAGES; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
