#!/usr/bin/env bash
# Runs a command against a CUPS scheduler of its own, so that tests can add, stop and remove
# queues and print for real without touching the machine's printing.
#
#   cups-harness.sh COMMAND [ARGS...]
#
# The scheduler lives in a fresh temporary folder and listens on a socket there; COMMAND gets:
#   CUPS_SERVER           that socket (libcups, and so Qt, talk only to this scheduler)
#   CUPS_USER             a user unknown to the system, so cups-pdf files its output anonymously
#   LIKOZOR_CUPS_ROOT     the folder
#   LIKOZOR_CUPS_SPOOL    the scheduler's spool, where every job's own file is kept
#   LIKOZOR_CUPS_DEVICE   the device URI for a PDF queue
#   LIKOZOR_CUPS_MODEL    the cups-pdf driver for lpadmin -m
#   LIKOZOR_CUPS_OUTPUT   the folder that receives cups-pdf's output, when it is private
#   LIKOZOR_CUPS_SCHEDULER_PID  the scheduler's process, for tests that pause or end it
# The command's exit status is the script's; the scheduler is stopped and the folder removed.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi
# Exit status 77 tells CTest that the test was skipped.
export PATH="$PATH:/usr/sbin:/sbin"
for tool in cupsd lpstat lpinfo lpadmin; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "cups-harness: $tool is missing (apt-get install cups cups-client), skipping" >&2
        exit 77
    fi
done

root=$(mktemp -d "${TMPDIR:-/tmp}/likozor-cups.XXXXXX")
# Filters run as the scheduler's user (lp under root) and must reach the spool below.
chmod 755 "$root"
mkdir -p "$root/etc" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" \
    "$root/cups-pdf/ANONYMOUS" "$root/cups-pdf/SPOOL" "$root/cups-pdf-log"
chmod 1777 "$root/cups-pdf/ANONYMOUS"

scheduler=""
scheduler_pid=""
command_pid=""
cleanup() {
    status=$?
    trap - EXIT TERM INT HUP
    [ -n "$command_pid" ] && kill -TERM "$command_pid" 2>/dev/null || true
    # A test may have left the scheduler paused; a paused process does not act on TERM.
    [ -n "$scheduler_pid" ] && kill -CONT "$scheduler_pid" 2>/dev/null || true
    if [ -n "$scheduler" ]; then
        kill -TERM "$scheduler" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$scheduler" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$scheduler" 2>/dev/null || true
        wait "$scheduler" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -f "$root/log/error_log" ]; then
        echo "cups-harness: last lines of the scheduler's log:" >&2
        grep -E '^[EW] ' "$root/log/error_log" | tail -n 20 >&2 || true
    fi
    rm -rf "$root"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

if [ "$(id -u)" -eq 0 ]; then
    user=lp
    group=lp
    getent group lp >/dev/null || group=root
    getent passwd lp >/dev/null || user=root
else
    user=$(id -un)
    group=$(id -gn)
fi

cat >"$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
User $user
Group $group
SystemGroup $(id -gn)
FileDevice Yes
CONF

cat >"$root/etc/cupsd.conf" <<CONF
Listen $root/cups.sock
LogLevel info
PreserveJobFiles Yes
PreserveJobHistory Yes
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# cups-pdf writes into fixed folders of the machine (and only runs as root). Where a private
# mount namespace is possible the scheduler gets its own copies of those folders; otherwise
# the PDF queue prints to /dev/null, after the same filters.
private=no
if [ "$(id -u)" -eq 0 ] && [ -d /var/spool/cups-pdf ] && [ -x /usr/lib/cups/backend/cups-pdf ] \
    && command -v unshare >/dev/null 2>&1 \
    && unshare --mount --propagation private mount --bind "$root/cups-pdf" /var/spool/cups-pdf \
        >/dev/null 2>&1; then
    private=yes
fi

# Bounded even if this script is killed outright.
lifetime=900
if [ "$private" = yes ]; then
    unshare --mount --propagation private bash -c '
        mount --bind "$1/cups-pdf" /var/spool/cups-pdf &&
        mount --bind "$1/cups-pdf-log" /var/log/cups &&
        exec timeout -k 5 "$2" cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"
    ' harness "$root" "$lifetime" >"$root/log/stdout" 2>&1 &
else
    timeout -k 5 "$lifetime" cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" \
        >"$root/log/stdout" 2>&1 &
fi
scheduler=$!

export CUPS_SERVER="$root/cups.sock"
for _ in $(seq 100); do
    if [ -S "$CUPS_SERVER" ] && lpstat -r 2>/dev/null | grep -q 'is running'; then
        break
    fi
    if ! kill -0 "$scheduler" 2>/dev/null; then
        echo "cups-harness: the scheduler did not start:" >&2
        cat "$root/log/stdout" >&2
        exit 1
    fi
    sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    echo "cups-harness: the scheduler does not answer on $CUPS_SERVER" >&2
    exit 1
fi

# The scheduler itself, below the wrappers that start it.
scheduler_pid=$(pgrep -P "$scheduler" -x cupsd || true)
if [ -z "$scheduler_pid" ]; then
    echo "cups-harness: cannot find the scheduler's process" >&2
    exit 1
fi

model=$(lpinfo -m 2>/dev/null | awk '$1 ~ /CUPS-PDF_opt\.ppd$/ { print $1; exit }')
if [ -z "$model" ]; then
    model=$(lpinfo -m 2>/dev/null | awk '$1 ~ /CUPS-PDF.*\.ppd$/ { print $1; exit }')
fi
if [ -z "$model" ]; then
    echo "cups-harness: no cups-pdf driver (apt-get install printer-driver-cups-pdf), skipping" >&2
    exit 77
fi

export CUPS_USER=likozor-print-test
export LIKOZOR_CUPS_ROOT="$root"
export LIKOZOR_CUPS_SPOOL="$root/spool"
export LIKOZOR_CUPS_MODEL="$model"
export LIKOZOR_CUPS_SCHEDULER_PID="$scheduler_pid"
if [ "$private" = yes ]; then
    export LIKOZOR_CUPS_DEVICE="cups-pdf:/"
    export LIKOZOR_CUPS_OUTPUT="$root/cups-pdf/ANONYMOUS"
else
    export LIKOZOR_CUPS_DEVICE="file:///dev/null"
    export LIKOZOR_CUPS_OUTPUT=""
fi

"$@" &
command_pid=$!
set +e
wait "$command_pid"
status=$?
set -e
command_pid=""
exit "$status"
