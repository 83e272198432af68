#!/usr/bin/env bash
# Runs a test as a screen reader's desktop has it: Qt's X11 platform under an X server of its
# own (Xvfb, on a display number it picks itself) with openbox, and a private D-Bus session bus
# with the accessibility bus (at-spi2-core) on it, which Qt's accessibility turns on for
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as with a screen reader running). Qt's widgets tell their
# accessibility events (the focused cell of a table, among others) only while accessibility is
# on, which it never is on the headless platform. Every process started here ends with the run.
#
#   tests/app/accessibility-harness.sh <test program> [arguments]
set -euo pipefail

launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb openbox dbus-run-session "$launcher"; do
    command -v "$tool" >/dev/null || {
        echo "accessibility-harness: '$tool' is missing: bash scripts/setup.sh installs it" >&2
        exit 1
    }
done

work=$(mktemp -d)
xvfb=
openbox=
finish() {
    [ -z "$openbox" ] || kill "$openbox" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "accessibility-harness: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR="$work"
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!

# The bus launcher ends with the session bus, and the accessibility bus with it.
dbus-run-session -- bash -c '
    "$0" >/dev/null 2>&1 &
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill %1 2>/dev/null || true
    exit $status' "$launcher" "$@"
