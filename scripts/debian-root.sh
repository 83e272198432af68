#!/usr/bin/env bash
# Builds and tests Ликозор once more inside a minimal Debian root (debootstrap --variant=minbase)
# of either release, as on a new machine of it: a copy of the source tree goes in, and README's
# own commands run there, `bash scripts/setup.sh` and then `make test WERROR=ON`.
#
#   scripts/debian-root.sh                      Debian 13 (trixie): make test WERROR=ON
#   scripts/debian-root.sh bookworm             the same on Debian 12
#   scripts/debian-root.sh trixie make package  another command, run in the copied tree
#
# Needs root (debootstrap, mount, chroot). The Debian root is kept in $LIKOZOR_ROOTS/<release>
# (default /var/cache/likozor-ci) for the next run, with what the set-up installed, and is made
# afresh when it is missing or unfinished, older than 30 days, or its set-up fails.
# LIKOZOR_FRESH_ROOT=1 makes a new one in a temporary folder and removes it afterwards, as
# happens too when the cache folder cannot be written. The copy of the tree, with its build
# folders, stays in <root>/root/likozor until the next run. Its mounts (/proc, /sys, a /dev of
# its own with a handful of devices, /tmp) live in a mount namespace of the run's own and every
# process started inside ends with the run, so nothing is left mounted or running, whatever way
# the run ends.
set -euo pipefail

say() { printf 'debian-root: %s\n' "$*"; }
die() {
    printf 'debian-root: %s\n' "$*" >&2
    exit 1
}

release=${1:-trixie}
[ $# -eq 0 ] || shift
[ $# -gt 0 ] || set -- make test WERROR=ON
case $release in
bookworm | trixie) ;;
*) die "unknown release '$release': bookworm (Debian 12) or trixie (Debian 13)" ;;
esac

[ "$(id -u)" -eq 0 ] || die "needs root for debootstrap, mount and chroot: run it as root or with sudo"
for tool in unshare chroot mount flock; do
    command -v "$tool" >/dev/null || die "'$tool' is missing (util-linux, coreutils)"
done

unshare --mount --pid --fork true 2>/dev/null ||
    die "cannot make a mount and process namespace here (unshare --mount --pid): a container without the rights to mount?"

source_dir=$(cd "$(dirname "$0")/.." && pwd)
mirror=${LIKOZOR_MIRROR:-http://deb.debian.org/debian}
roots=${LIKOZOR_ROOTS:-/var/cache/likozor-ci}
fresh=${LIKOZOR_FRESH_ROOT:-0}

# Runs a command up to three times, for downloads from a mirror that fails now and then.
retry() {
    local attempt
    for attempt in 1 2 3; do
        "$@" && return 0
        [ "$attempt" -eq 3 ] || {
            say "failed (attempt $attempt of 3), again in $((attempt * 15)) s: $*"
            sleep $((attempt * 15))
        }
    done
    return 1
}

if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    export DEBIAN_FRONTEND=noninteractive
    retry apt-get -o Acquire::Retries=5 -qq update || die "apt-get update failed"
    retry apt-get -o Acquire::Retries=5 -qq install -y debootstrap || die "cannot install debootstrap"
fi

if [ "$fresh" != 1 ] && mkdir -p "$roots" 2>/dev/null && [ -w "$roots" ]; then
    root=$roots/$release
    # One run at a time per root; a second one waits for the first.
    exec 9>"$roots/$release.lock"
    flock -w 5400 9 || die "another run has held $roots/$release.lock for 90 minutes"
else
    [ "$fresh" = 1 ] || say "$roots cannot be written: the root is made afresh and removed afterwards"
    fresh=1
    root=$(mktemp -d "${TMPDIR:-/tmp}/likozor-$release.XXXXXX")
fi
marker=$root/.likozor-root

# The root with Qt, clang and the three build folders takes about 4 GiB.
free_kib=$(df --output=avail -k "$(dirname "$root")" | tail -n 1)
[ "$free_kib" -ge $((6 * 1024 * 1024)) ] ||
    die "needs about 6 GiB free in $(dirname "$root"), has $((free_kib / 1024)) MiB"

# Never delete through a mount: refuse when anything is mounted below the root.
remove_root() {
    local path=$1
    [ -e "$path" ] || return 0
    if awk -v p="$path/" 'index($2 "/", p) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
        die "something is mounted below $path; unmount it first (grep '$path' /proc/mounts)"
    fi
    rm -rf --one-file-system "$path"
}
[ "$fresh" != 1 ] || trap 'remove_root "$root"; rm -f "$root.log"' EXIT

make_root() {
    local started=$SECONDS
    remove_root "$root"
    remove_root "$root.new"
    say "making a minimal Debian $release root in $root (debootstrap)"
    local attempt
    for attempt in 1 2 3; do
        if debootstrap --variant=minbase "$release" "$root.new" "$mirror" >"$root.log" 2>&1; then
            break
        fi
        tail -n 20 "$root.log" >&2
        remove_root "$root.new"
        [ "$attempt" -lt 3 ] || die "debootstrap of $release failed three times (log: $root.log)"
        say "debootstrap failed (attempt $attempt of 3), again in $((attempt * 15)) s"
        sleep $((attempt * 15))
    done
    # Packages' scripts start no services inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    echo "$release" >"$root.new/.likozor-root"
    mv "$root.new" "$root"
    say "root made in $((SECONDS - started)) s"
}

# Runs a command inside the root, in the copied tree, with a clean environment.
in_root() {
    cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    unshare --mount --pid --fork --propagation private -- /bin/bash -c '
        set -e
        root=$1
        shift
        mount -t proc proc "$root/proc"
        mount -t sysfs -o ro sysfs "$root/sys"
        # A /dev of the root'"'"'s own, not the machine'"'"'s: the few devices a build and the tests
        # use, and terminals of a devpts instance that no other terminal of the machine shares.
        mount -t tmpfs -o mode=0755,nosuid,noexec tmpfs "$root/dev"
        mknod -m 0666 "$root/dev/null" c 1 3
        mknod -m 0666 "$root/dev/zero" c 1 5
        mknod -m 0666 "$root/dev/full" c 1 7
        mknod -m 0666 "$root/dev/random" c 1 8
        mknod -m 0666 "$root/dev/urandom" c 1 9
        mknod -m 0666 "$root/dev/tty" c 5 0
        ln -s /proc/self/fd "$root/dev/fd"
        ln -s /proc/self/fd/0 "$root/dev/stdin"
        ln -s /proc/self/fd/1 "$root/dev/stdout"
        ln -s /proc/self/fd/2 "$root/dev/stderr"
        mkdir "$root/dev/pts" "$root/dev/shm"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
        ln -s pts/ptmx "$root/dev/ptmx"
        mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
        mount -t tmpfs tmpfs "$root/tmp"
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
            CI="${CI:-}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            /bin/bash -c "cd /root/likozor && exec \"\$@\"" bash "$@"
    ' bash "$root" "$@"
}

copy_tree() {
    local dest=$root/root/likozor
    rm -rf --one-file-system "$dest"
    mkdir -p "$dest"
    if [ -e "$source_dir/.git" ] && command -v git >/dev/null; then
        # The tracked and the new files as they stand in the work tree, no build folders.
        git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
            (cd "$source_dir" && while IFS= read -r -d '' file; do
                [ -e "$file" ] && printf '%s\0' "$file"
            done) |
            tar -C "$source_dir" --null -T - -cf - | tar -C "$dest" -xf -
    else
        tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$dest" -xf -
    fi
}

if [ ! -f "$marker" ] || [ -n "$(find "$marker" -mtime +30)" ]; then
    make_root
else
    say "reusing the Debian $release root in $root (made $(date -r "$marker" '+%F %H:%M'))"
fi

copy_tree
started=$SECONDS
if ! in_root bash scripts/setup.sh; then
    # A kept root may have broken since it was made: make it afresh once.
    [ "$fresh" != 1 ] || die "the set-up failed in a new Debian $release root"
    say "the set-up failed in the kept root: making it afresh"
    make_root
    copy_tree
    in_root bash scripts/setup.sh || die "the set-up failed in a new Debian $release root"
fi
say "set-up done in $((SECONDS - started)) s"

started=$SECONDS
status=0
in_root "$@" || status=$?
if [ "$status" -eq 0 ]; then
    say "'$*' passed on Debian $release in $((SECONDS - started)) s"
else
    say "'$*' FAILED on Debian $release (exit $status) after $((SECONDS - started)) s" >&2
    [ "$fresh" = 1 ] || say "the tree and its build folders are in $root/root/likozor" >&2
fi
exit "$status"
