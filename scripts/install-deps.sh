#!/bin/sh
# Installs the Debian packages that one purpose needs, and only those missing:
#   install-deps.sh run       build and start the program
#   install-deps.sh xvfb      a virtual X server, for starting it without a display
#   install-deps.sh test      build and run the tests, benchmarks and fuzz targets
#   install-deps.sh package   build the Debian package
# Several purposes may be named. Says nothing when everything is there. Needs
# root (or sudo) only when something is missing; without either it names the
# missing packages and the command that installs them as root, and fails.
# While another package manager holds apt's lock it waits, up to
# INSTALL_DEPS_LOCK_WAIT seconds (default 600).
set -eu

# Building the program, and what it needs at run time beyond Qt's libraries
# (the Chinese interface's font, Qt's own translations, the certificates
# https is checked against); xset, with which run.sh asks whether a display
# answers.
RUN_PACKAGES="
cmake make g++ pkg-config
qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5x11extras5-dev qttools5-dev qttools5-dev-tools
libx11-dev libx11-xcb-dev libxcb1-dev libxcb-randr0-dev libxi-dev libxtst-dev libxext-dev libudev-dev libssl-dev zlib1g-dev
libjpeg-dev libcurl4-openssl-dev
fonts-wqy-microhei qttranslations5-l10n ca-certificates
x11-xserver-utils
"

XVFB_PACKAGES="xvfb"

# What only the tests, the benchmarks and the fuzz targets use: X servers,
# window managers, a compositor and a tray host to run the program under,
# the checkers of the installed files and of the package, a headless Wayland
# session (sway, Xwayland, Qt's Wayland platform, the desktop portals, a
# native key logger); clang-format for scripts/format.sh. Packages that a
# test needs go here.
TEST_PACKAGES="
libbenchmark-dev openssl
clang libclang-rt-dev
lld
clang-format
xvfb xauth x11-utils xcompmgr openbox imagemagick trayer
xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
mutter kwin-x11 xfwm4 dbus
kwin-style-breeze
desktop-file-utils appstream
dpkg-dev file lintian
sway xwayland qtwayland5 wev xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire
"

# xdg-desktop-portal-wlr answers the Screenshot portal, which the magnifier's
# test in a Wayland session uses, with grim's picture.
TEST_PACKAGES="$TEST_PACKAGES grim"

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
list_missing() {
    echo "install-deps: $1; these $count packages are missing:" >&2
    echo "    $missing" >&2
}
refuse() {
    list_missing "$1"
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

# How long to wait, in all, for another package manager (unattended upgrades,
# a software centre: often busy at a first boot) to let go of apt's locks.
lock_wait=${INSTALL_DEPS_LOCK_WAIT:-600}
case "$lock_wait" in '' | *[!0-9]*) lock_wait=600 ;; esac
if [ "$lock_wait" -ge 120 ]; then
    lock_span="$((lock_wait / 60)) minutes"
else
    lock_span="$lock_wait s"
fi
lock_waited=0
lock_holder=""
newline='
'
# Runs an apt-get command line, again every 5 s while another process holds
# apt's lock. apt's errors are shown once it ends, and kept in $apt_errors.
apt_run() {
    while :; do
        apt_status=0
        # apt's output goes on to the terminal or log; its errors are kept.
        { apt_errors=$("$@" 2>&1 1>&3 3>&-) || apt_status=$?; } 3>&1
        case "$apt_status:$apt_errors" in
        0:*) ;;
        *"Could not get lock"*)
            # "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held
            # by process 4321 (unattended-upgr)"
            holder="another process"
            case "$apt_errors" in
            *"held by process "*)
                held=${apt_errors#*held by process }
                held=${held%%"$newline"*}
                case "$held" in
                *" ("*")"*)
                    name=${held#* (}
                    holder="${name%%)*} (process ${held%% *})"
                    ;;
                *) holder="process $held" ;;
                esac
                ;;
            esac
            if [ "$lock_waited" -ge "$lock_wait" ]; then
                list_missing "apt's lock is still held by $holder after $lock_span"
                echo "install-deps: run this again once it has finished." >&2
                exit 1
            fi
            if [ "$holder" != "$lock_holder" ]; then
                echo "install-deps: apt's lock is held by $holder, another package manager at work;"
                echo "install-deps: waiting for it to finish (up to $lock_span in all)."
                lock_holder=$holder
            fi
            sleep 5
            lock_waited=$((lock_waited + 5))
            continue
            ;;
        esac
        if [ -n "$lock_holder" ]; then
            echo "install-deps: apt got its lock after a wait of $lock_waited s."
            lock_holder=""
        fi
        [ -z "$apt_errors" ] || printf '%s\n' "$apt_errors" >&2
        return "$apt_status"
    done
}
# Without root the command for root; root can only try again, so it is told
# what apt said last.
apt_failed() {
    [ -z "$as_root" ] || refuse "apt-get failed"
    said=""
    while IFS= read -r line; do
        case "$line" in E:*) said=$line ;; esac
    done <<EOF
$apt_errors
EOF
    list_missing "apt-get $1 failed${said:+: $said}"
    echo "install-deps: running this again tries again." >&2
    exit 1
}

echo "install-deps: installing $count Debian packages for: $*"
echo "    $missing"
echo "install-deps: apt says below what they pull in and how much it downloads; on a fresh"
echo "install-deps: system (hundreds of packages) this takes some minutes. apt's progress follows."
[ -z "$as_root" ] || echo "install-deps: asking sudo for root."
# A progress bar on a terminal; a log gets apt's lines.
fancy=""
[ ! -t 1 ] || fancy="-o Dpkg::Progress-Fancy=1"
apt_run $as_root apt-get update || apt_failed update
# shellcheck disable=SC2086
apt_run $as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends $fancy $missing || apt_failed install
echo "install-deps: done."
