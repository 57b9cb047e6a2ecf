#!/bin/sh
# Runs one of the README's commands in a clean root of a Debian release, as a
# newcomer on that release would: a minimal Debian made with debootstrap from
# this machine's mirror (with the release's -updates and -security), a fresh
# clone of this checkout's HEAD, and the command inside it through chroot.
#   scripts/in-clean-root.sh RELEASE COMMAND [ARGUMENTS]
#   RELEASE: bookworm or trixie; COMMAND: run.sh, test.sh or package.sh
# Needs root. The downloaded base system is kept as a tarball under
# $SLIDEWAND_ROOTS (default /var/cache/slidewand-roots), the .debs apt fetches
# there too, so later runs download only what changed. The root is removed
# afterwards; KEEP_ROOT=1 keeps it (its path is printed). MIRROR and
# SECURITY_MIRROR override the mirrors read from apt's sources.
set -eu

usage() {
    echo "usage: $0 bookworm|trixie run.sh|test.sh|package.sh [arguments]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
release=$1
command=$2
shift 2
case "$release" in bookworm | trixie) ;; *) usage ;; esac
case "$command" in run.sh | test.sh | package.sh) ;; *) usage ;; esac
if [ "$(id -u)" -ne 0 ]; then
    echo "in-clean-root: making a root and chroot need root" >&2
    exit 1
fi
if ! command -v debootstrap >/dev/null 2>&1; then
    echo "in-clean-root: installing debootstrap"
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
fi
for tool in debootstrap git chroot mount unshare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "in-clean-root: $tool is missing (apt-get install git mount util-linux)" >&2
        exit 1
    fi
done

# The mounts below live in a mount namespace of their own, so that none of
# them reaches the host's mount table, and all go when the script ends; the
# root's System V shared memory (single-instance keys) is its own too.
if [ -z "${IN_CLEAN_ROOT_NAMESPACE:-}" ]; then
    export IN_CLEAN_ROOT_NAMESPACE=1
    exec unshare --mount --ipc --propagation private sh "$0" "$release" "$command" "$@"
fi

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
rev=$(git -C "$top" rev-parse HEAD)
cache=${SLIDEWAND_ROOTS:-/var/cache/slidewand-roots}
case "$cache" in "$top" | "$top"/*)
    echo "in-clean-root: keep SLIDEWAND_ROOTS outside the checkout" >&2
    exit 1
    ;;
esac

# The first archive URI in apt's sources whose path ends in the given suffix
# (one-line .list entries and deb822 .sources alike).
source_uri() {
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed -n -e 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*\).*/\2/p' \
            -e 's/^URIs:[[:space:]]*//p' "$file" | tr ' ' '\n'
    done | grep -E "^(https?|file)://.*$1/?\$" | head -n 1 | sed 's:/$::'
}
mirror=${MIRROR:-$(source_uri /debian)}
mirror=${mirror:-http://deb.debian.org/debian}
security=${SECURITY_MIRROR:-$(source_uri /debian-security)}
security=${security:-${mirror%/debian}/debian-security}

mkdir -p "$cache/debs-$release"
tarball="$cache/$release-minbase.tgz"
if [ ! -s "$tarball" ]; then
    echo "in-clean-root: downloading $release's base system from $mirror"
    scratch=$(mktemp -d "$cache/make-$release.XXXXXX")
    if ! debootstrap --variant=minbase --make-tarball="$tarball.part" "$release" "$scratch" "$mirror"; then
        rm -rf "$scratch" "$tarball.part"
        echo "in-clean-root: debootstrap could not fetch $release" >&2
        exit 1
    fi
    rm -rf "$scratch"
    mv "$tarball.part" "$tarball"
fi

root=$(mktemp -d "$cache/root-$release.XXXXXX")
# The root's / as a system's is: every user may pass through it.
chmod 755 "$root"
mounted=""
cleanup() {
    status=$?
    # Innermost first; a lazy unmount still detaches a mount that a stray
    # process keeps busy.
    for point in $mounted; do
        umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done
    mounted=""
    if grep -q " $root[/ ]" /proc/mounts; then
        echo "in-clean-root: still mounted under $root, left in place" >&2
    elif [ "${KEEP_ROOT:-}" = 1 ]; then
        echo "in-clean-root: the root is kept in $root"
    else
        rm -rf "$root"
    fi
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

echo "in-clean-root: making a clean $release root in $root"
debootstrap --variant=minbase --unpack-tarball="$tarball" "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
    tail -n 30 "$root.debootstrap.log" >&2
    rm -f "$root.debootstrap.log"
    exit 1
}
rm -f "$root.debootstrap.log"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# Packages do not start their services inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

git clone -q --no-hardlinks "$top" "$root/root/slidewand"
git -C "$root/root/slidewand" checkout -q --detach "$rev"
echo "in-clean-root: $release, $(git -C "$top" log -1 --format='%h %s' "$rev")"

# The mounts that sbuild and autopkgtest give a build: the kernel's views,
# the devices with a terminal, and private scratch folders.
# mount_in TYPE FOLDER: a new file system of TYPE, or with TYPE bind the
# host's FOLDER, on FOLDER in the root.
mount_in() {
    point=$root$2
    mkdir -p "$point"
    if [ "$1" = bind ]; then
        mount --bind "$2" "$point"
    else
        mount -t "$1" "$1" "$point"
    fi
    mounted="$point $mounted"
}
mount_in proc /proc
mount_in sysfs /sys
mount_in bind /dev
mount_in bind /dev/pts
mount_in tmpfs /dev/shm
mount_in tmpfs /run
mount_in tmpfs /tmp
chmod 1777 "$root/tmp" "$root/dev/shm"
mount --bind "$cache/debs-$release" "$root/var/cache/apt/archives"
mounted="$root/var/cache/apt/archives $mounted"

echo "in-clean-root: running scripts/$command $* in the $release root"
status=0
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${JOBS:+JOBS=$JOBS} \
    /bin/sh -c 'cd /root/slidewand && exec sh "scripts/$0" "$@"' "$command" "$@" || status=$?
echo "in-clean-root: scripts/$command in $release ended with status $status"
exit $status
