#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ликозор need.
# Only what is missing is installed; with nothing missing this is a quick no-op. It needs
# nothing but bash and apt, so it is the first step on a new minimal Debian 12 or 13 system,
# where even make is not there yet. Package names are ones both releases have.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config
    clang libclang-rt-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
    libgl-dev libcups2-dev
    dpkg-dev file
    fonts-liberation fonts-dejavu-core
    cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
    cups-ipp-utils avahi-daemon dbus-daemon iproute2 openssl
    xvfb xauth openbox python3 libxcb1-dev libxcb-xtest0-dev libxcb-xfixes0-dev
    at-spi2-core
    qt6-wayland fonts-noto-color-emoji qt6-gtk-platformtheme
    qt6ct
)
# The scheme and scale suites run under every widget style installed: on Debian 13 that
# includes KDE's Breeze and its platform theme, which Debian 12 has only for Qt 5.
if grep -q '^VERSION_CODENAME=trixie' /etc/os-release 2>/dev/null; then
    packages+=(kde-style-breeze plasma-integration)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    run=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    run=(sudo)
else
    echo "Cannot install packages: not root and sudo is not available." >&2
    echo "Please install them by hand: apt-get install ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A mirror that drops a download now and then is retried instead of failing the set-up.
apt=(apt-get -o Acquire::Retries=5 -qq)
"${run[@]}" "${apt[@]}" update
"${run[@]}" "${apt[@]}" install -y "${missing[@]}"
