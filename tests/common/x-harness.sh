#!/usr/bin/env bash
# Runs a command on an X server of its own with a window manager, as a user's desktop has them,
# so that tests can send keys and pointer moves through XTest and see what the window system
# does with them (key repeat, focus, the cursor on screen).
#
#   x-harness.sh COMMAND [ARGS...]
#
# Xvfb picks a free display number itself (-displayfd), so that runs at the same time never
# meet; openbox manages its windows. COMMAND gets DISPLAY, QT_QPA_PLATFORM=xcb,
# LIKOZOR_X_HARNESS=1 and a home of its own (own-home.sh), as openbox does; it runs with the
# server's and the manager's output in a folder that is shown when it fails. Exit status 77 (CTest's "skipped") where Xvfb or openbox is missing.
# The command's exit status is the script's; all that was started is stopped.
set -euo pipefail
# shellcheck source=own-home.sh
. "$(dirname "${BASH_SOURCE[0]}")/own-home.sh"

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "x-harness: $tool is missing (apt-get install xvfb openbox), skipping" >&2
        exit 77
    fi
done

root=$(mktemp -d "${TMPDIR:-/tmp}/likozor-x.XXXXXX")
# Not the user's openbox, GTK or Qt settings: a home of its own.
own_home "$root/home"
server=""
manager=""
command_pid=""
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    status=$?
    trap - EXIT TERM INT HUP
    [ -n "$command_pid" ] && kill -TERM "$command_pid" 2>/dev/null || true
    stop "$manager"
    stop "$server"
    trap '' PIPE
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        for log in server manager; do
            if [ -s "$root/$log.log" ]; then
                echo "x-harness: last lines of the $log's log:"
                tail -n 20 "$root/$log.log"
            fi
        done
    fi >&2
    rm -rf "$root"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The server writes its display number to the pipe once it takes clients.
mkfifo "$root/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$root/display" >"$root/server.log" 2>&1 &
server=$!
number=""
if ! read -r -t 30 number <"$root/display" || [ -z "$number" ]; then
    echo "x-harness: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$number"

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "touch '$root/managed'" >"$root/manager.log" 2>&1 &
manager=$!
for _ in $(seq 300); do
    [ -e "$root/managed" ] && break
    if ! kill -0 "$manager" 2>/dev/null; then
        echo "x-harness: openbox did not start" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -e "$root/managed" ]; then
    echo "x-harness: openbox did not take the screen within 30 s" >&2
    exit 1
fi

export QT_QPA_PLATFORM=xcb LIKOZOR_X_HARNESS=1 LIKOZOR_X_SERVER_PID=$server
unset WAYLAND_DISPLAY
"$@" &
command_pid=$!
set +e
wait "$command_pid"
status=$?
set -e
command_pid=""
exit "$status"
