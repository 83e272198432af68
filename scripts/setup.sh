#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ликозор need.
# Only what is missing is installed; with nothing missing this is a quick no-op.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config
    clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
    libgl-dev libcups2-dev
    dpkg-dev file
    fonts-liberation fonts-dejavu-core
    cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
    xvfb xauth openbox python3
)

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
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq "${missing[@]}"
