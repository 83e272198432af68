#!/usr/bin/env bash
# Runs a command with accessibility on as a screen reader turns it on: a private D-Bus session
# bus with the accessibility bus of at-spi2-core on it, and Qt told to use it
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as with a screen reader running). Qt's widgets tell some of
# their accessibility events (the focused cell of a table) only while accessibility is on, which
# it never is on the headless platform: run it on an X server, inside tests/common/x-harness.sh.
#
#   accessibility-harness.sh COMMAND [ARGS...]
#
# COMMAND gets LIKOZOR_ACCESSIBILITY_BUS=1, and the buses and it a home of their own
# (tests/common/own-home.sh): not the user's at-spi or Qt settings. Exit status 77 (CTest's
# "skipped") where D-Bus or at-spi2-core is missing; otherwise the command's. The buses end
# with the command, and the home is removed.
set -euo pipefail
# shellcheck source=../common/own-home.sh
. "$(dirname "${BASH_SOURCE[0]}")/../common/own-home.sh"

launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-run-session "$launcher"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "accessibility-harness: $tool is missing (apt-get install dbus-daemon at-spi2-core), skipping" >&2
        exit 77
    fi
done

home=$(mktemp -d "${TMPDIR:-/tmp}/likozor-accessibility.XXXXXX")
session=""
cleanup() {
    status=$?
    trap - EXIT TERM INT HUP
    [ -n "$session" ] && kill -TERM "$session" 2>/dev/null && wait "$session" 2>/dev/null
    rm -rf "$home"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
own_home "$home"

# The bus launcher ends with the session bus, and the accessibility bus with it.
dbus-run-session -- bash -c '
    "$0" >/dev/null 2>&1 &
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LIKOZOR_ACCESSIBILITY_BUS=1 "$@"
    status=$?
    kill %1 2>/dev/null || true
    exit $status' "$launcher" "$@" &
session=$!
set +e
wait "$session"
status=$?
set -e
session=""
exit "$status"
