#!/usr/bin/env bash
# Runs a command with accessibility on as a screen reader turns it on: a private D-Bus session
# bus with the accessibility bus of at-spi2-core on it, and Qt told to use it
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as with a screen reader running). Qt's widgets tell some of
# their accessibility events (the focused cell of a table) only while accessibility is on, which
# it never is on the headless platform: run it on an X server, inside tests/common/x-harness.sh.
#
#   accessibility-harness.sh COMMAND [ARGS...]
#
# COMMAND gets LIKOZOR_ACCESSIBILITY_BUS=1. Exit status 77 (CTest's "skipped") where D-Bus or
# at-spi2-core is missing; otherwise the command's. The buses end with the command.
set -euo pipefail

launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-run-session "$launcher"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "accessibility-harness: $tool is missing (apt-get install dbus-daemon at-spi2-core), skipping" >&2
        exit 77
    fi
done

# The bus launcher ends with the session bus, and the accessibility bus with it.
exec dbus-run-session -- bash -c '
    "$0" >/dev/null 2>&1 &
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LIKOZOR_ACCESSIBILITY_BUS=1 "$@"
    status=$?
    kill %1 2>/dev/null || true
    exit $status' "$launcher" "$@"
