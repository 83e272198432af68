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
#   HOME, XDG_*_HOME      a home of its own below the folder (tests/common/own-home.sh), and
#   CUPS_SERVERROOT       the scheduler's configuration: no lpoptions or client.conf of the
#                         user's or the machine's has a say
#   LIKOZOR_CUPS_PORT     a TCP port on 127.0.0.1 where the scheduler listens as well, as one
#                         reached by address or through an SSH tunnel (unset where no free
#                         port is found)
#   LIKOZOR_CUPS_PASSWORD_QUEUE, LIKOZOR_CUPS_PASSWORD_OUTPUT  with a user of the scheduler's
#                         own, asked for by LIKOZOR_CUPS_PASSWORD_USER (see below)
#
# Run as root, the script makes a network namespace of its own whose only interface is its
# loopback, and everything it starts, COMMAND too, runs there: nothing is seen on the machine's
# network, nor sees it. There, beside the scheduler, a driverless printer (ippeveprinter: IPP
# Everywhere, two-sided, colour, takes PDF) is found by DNS-SD, through a D-Bus system bus and an
# avahi-daemon of the script's own, as a network printer appears on a user's machine. COMMAND
# then gets too:
#   DBUS_SYSTEM_BUS_ADDRESS  that bus (avahi's clients, libcups and the scheduler among them)
#   LIKOZOR_IPP_PRINTER   the printer's name as `lpstat -e` lists it: `lp -d` with it has the
#                         scheduler set up its queue, as a user's first print to it does
#   LIKOZOR_IPP_URI       its ipp:// URI, for a queue with no driver: lpadmin -p NAME -E -v URI
#   LIKOZOR_IPP_SPOOL     where it keeps each document it receives, as JOB-ID-NAME.EXT; once
#                         one is whole, JOB-ID-NAME.EXT.attributes appears beside it with the
#                         job's attributes as the printer got them, name=value a line: media=
#                         or media-col=, sides=, print-color-mode=, orientation-requested=...
#                         (ipptool Get-Job-Attributes on the URI tells them too, for a minute
#                         after the job ends)
#   LIKOZOR_IPP_PID       its process, for tests that pause or end it
# Where no network namespace can be made (not root) or avahi-daemon cannot run there, the
# printer still runs, on a free port of the loopback and advertised nowhere: it is not found by
# DNS-SD, LIKOZOR_IPP_PRINTER is unset and stderr says why, and a test reaches it by its URI
# (lpadmin -p NAME -E -v URI -m everywhere makes the queue a user's first print to a found
# printer makes). Where it cannot run at all (ippeveprinter or dbus-daemon missing) all of
# these are unset, and stderr says why. Either way DBUS_SYSTEM_BUS_ADDRESS names the script's
# own bus, or none, never the machine's: no printer of the machine's network is found.
# The command's exit status is the script's; all that was started is stopped and the folder removed.
set -euo pipefail
# shellcheck source=../common/own-home.sh
. "$(dirname "${BASH_SOURCE[0]}")/../common/own-home.sh"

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

# The script starts itself again inside a network namespace of its own. unshare execs, so the
# process stays the same, and its id tells the second start from a nested run of the script.
# Why there is no driverless printer at all, and why it is not found by DNS-SD.
driverless=""
discovery=""
if [ "${LIKOZOR_CUPS_NETNS:-}" = "$$" ]; then
    unset LIKOZOR_CUPS_NETNS
    own_network=yes
    # DNS-SD is multicast, which a loopback does not do unless told.
    ip link set lo up multicast on
elif [ "$(id -u)" -ne 0 ]; then
    discovery="it takes root to make a network namespace"
elif ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1; then
    discovery="unshare or ip is missing (apt-get install util-linux iproute2)"
elif ! unshare --net ip link set lo up multicast on >/dev/null 2>&1; then
    discovery="cannot make a network namespace here (unshare --net)"
else
    export LIKOZOR_CUPS_NETNS=$$
    exec unshare --net -- "$BASH" "$0" "$@"
fi
for tool in dbus-daemon ippeveprinter; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        driverless="$tool is missing (apt-get install dbus-daemon cups-ipp-utils)"
        break
    fi
done
if [ -z "$discovery" ] && ! command -v avahi-daemon >/dev/null 2>&1; then
    discovery="avahi-daemon is missing (apt-get install avahi-daemon)"
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/likozor-cups.XXXXXX")
# Filters run as the scheduler's user (lp under root) and must reach the spool below.
chmod 755 "$root"
# No lpoptions or client.conf but the scheduler's own: neither the user's (a home of its own)
# nor the machine's (/etc/cups, where root's `lpoptions -d` writes a default).
own_home "$root/home"
export CUPS_SERVERROOT="$root/etc"
mkdir -p "$root/etc" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" \
    "$root/cups-pdf/ANONYMOUS" "$root/cups-pdf/SPOOL" "$root/cups-pdf-log"
chmod 1777 "$root/cups-pdf/ANONYMOUS"

scheduler=""
scheduler_pid=""
bus=""
avahi=""
printer=""
printer_pid=""
command_pid=""
# Ends a process started here (a wrapper: timeout, or unshare that became it): TERM, then KILL
# for it and what it runs if it is still there after five seconds.
stop() {
    local wrapper=$1 inner
    [ -n "$wrapper" ] || return 0
    inner=$(pgrep -P "$wrapper" || true)
    kill -TERM "$wrapper" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$wrapper" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$wrapper" 2>/dev/null; then
        # shellcheck disable=SC2086 # one id a word
        kill -KILL $inner "$wrapper" 2>/dev/null || true
    fi
    wait "$wrapper" 2>/dev/null || true
}
# The driverless printer and what finds it, stopped together.
stop_driverless() {
    if [ -n "$printer_pid" ]; then
        kill -CONT "$printer_pid" 2>/dev/null || true
    fi
    stop "$printer"
    stop "$avahi"
    stop "$bus"
    printer=""
    printer_pid=""
    avahi=""
    bus=""
}
cleanup() {
    status=$?
    trap - EXIT TERM INT HUP
    [ -n "$command_pid" ] && kill -TERM "$command_pid" 2>/dev/null || true
    # A test may have left the scheduler paused; a paused process does not act on TERM.
    [ -n "$scheduler_pid" ] && kill -CONT "$scheduler_pid" 2>/dev/null || true
    stop "$scheduler" 2>/dev/null
    stop_driverless 2>/dev/null
    # A reader of stderr that has gone (| head) must not keep the folder from being removed.
    trap '' PIPE
    if [ "$status" -ne 0 ]; then
        {
            if [ -f "$root/log/error_log" ]; then
                echo "cups-harness: last lines of the scheduler's log:"
                grep -E '^[EW] ' "$root/log/error_log" | tail -n 20
            fi
            if [ -s "$root/log/printer" ]; then
                echo "cups-harness: last jobs in the driverless printer's log:"
                grep -E '^\[Job ' "$root/log/printer" | tail -n 20
            fi
        } >&2 || true
    fi
    rm -rf "$root"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Bounded even if this script is killed outright.
lifetime=900

# Runs the command after the first two words until it succeeds, while process $2 runs, for
# $1 seconds at most.
wait_until() {
    local deadline=$((SECONDS + $1)) process=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        kill -0 "$process" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The driverless printer's bus and DNS-SD, up before the scheduler, which takes both from its
# environment. A bus that does not start leaves the printer out, an avahi-daemon that does not
# leaves it unadvertised; either says why. Never the machine's bus: none until the own is up.
ipp_name="Likozor Duplex Colour"
ipp_port=8631
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$root/no-bus"
if [ -z "$driverless" ]; then
    mkdir -p "$root/dbus" "$root/avahi/run" "$root/avahi/services" \
        "$root/ipp/spool" "$root/ipp/keys"
    cat >"$root/dbus/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$root/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    timeout -k 5 "$lifetime" dbus-daemon --config-file="$root/dbus/system.conf" --nofork \
        --nopidfile >"$root/log/dbus" 2>&1 &
    bus=$!
    if wait_until 5 "$bus" test -S "$root/dbus/system_bus_socket"; then
        export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$root/dbus/system_bus_socket"
    else
        driverless="the D-Bus system bus did not start: $(tail -n 3 "$root/log/dbus")"
    fi
fi
if [ -z "$driverless" ] && [ -z "$discovery" ]; then
    # Only the namespace's loopback, only what DNS-SD needs: the printer's service and the
    # address its host name stands for.
    cat >"$root/avahi/avahi-daemon.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
disallow-other-stacks=yes
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-addresses=yes
publish-hinfo=no
publish-workstation=no
publish-domain=no
publish-aaaa-on-ipv4=no
publish-a-on-ipv6=no
[reflector]
enable-reflector=no
CONF
    # avahi-daemon keeps its pid file and socket in /run/avahi-daemon, and reads the machine's
    # services from /etc/avahi/services: in a mount namespace of its own both are private.
    # In a chroot, whose / is no mount point, unshare cannot make the mounts private; they may
    # stay as they are when all are private already, as in scripts/debian-root.sh, so that
    # nothing mounted here shows outside.
    propagation=private
    if ! unshare --mount --propagation private true 2>/dev/null; then
        propagation=unchanged
        if ! grep -q . /proc/self/mountinfo 2>/dev/null \
            || grep -q -E ' (shared|master):' /proc/self/mountinfo; then
            discovery="cannot make a mount namespace whose mounts stay private"
        fi
    fi
fi
if [ -z "$driverless" ] && [ -z "$discovery" ]; then
    unshare --mount --propagation "$propagation" bash -c '
        mount --bind "$1/avahi/run" /run &&
        { [ ! -d /etc/avahi/services ] || mount --bind "$1/avahi/services" /etc/avahi/services; } &&
        exec timeout -k 5 "$2" avahi-daemon -f "$1/avahi/avahi-daemon.conf" \
            --no-drop-root --no-chroot --no-rlimits --no-proc-title
    ' harness "$root" "$lifetime" >"$root/log/avahi" 2>&1 &
    avahi=$!
    if ! wait_until 5 "$avahi" test -S "$root/avahi/run/avahi-daemon/socket"; then
        discovery="avahi-daemon did not start: $(tail -n 3 "$root/log/avahi")"
        stop "$avahi"
        avahi=""
    fi
fi
if [ -z "$driverless" ]; then
    # Runs for each document the printer has received whole, with the job's attributes in its
    # environment (beside the printer's defaults, left out here), and writes them beside the
    # document, one name=value a line, renamed into place so that its presence means complete.
    cat >"$root/ipp/record" <<'SCRIPT'
#!/bin/sh
set -eu
env | awk '/^IPP_/ {
    i = index($0, "=")
    name = substr($0, 5, i - 5)
    if (name ~ /^PWG_/ || name ~ /_DEFAULT$/) next
    name = tolower(name)
    gsub("_", "-", name)
    print name substr($0, i)
}' | sort >"${1%/*}/../attributes.$$"
mv "${1%/*}/../attributes.$$" "$1.attributes"
SCRIPT
    chmod 755 "$root/ipp/record"
    # Outside a namespace of its own: a port no one has, and nothing advertised (its DNS-SD
    # client still wants a system bus: the script's own, with no avahi-daemon on it).
    advertised=()
    if [ -n "$discovery" ]; then
        advertised=(-r off)
        ipp_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((20000 + $$ % 20000)))
    fi
    timeout -k 5 "$lifetime" ippeveprinter -2 -k -d "$root/ipp/spool" -K "$root/ipp/keys" \
        -c "$root/ipp/record" -D /dev/null -M Likozor -m "Duplex Colour" -s 20,10 \
        -f application/pdf,image/pwg-raster,image/urf,image/jpeg "${advertised[@]}" \
        -n localhost -p "$ipp_port" -v "$ipp_name" >"$root/log/printer" 2>&1 &
    printer=$!
fi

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
PassEnv DBUS_SYSTEM_BUS_ADDRESS
CONF

# A port of its own on the loopback, which in a network namespace of its own is private; else
# one that is free at this moment.
port=""
if [ "${own_network:-}" = yes ]; then
    port=8632
elif command -v python3 >/dev/null 2>&1; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null || true)
fi
cat >"$root/etc/cupsd.conf" <<CONF
Listen $root/cups.sock
${port:+Listen 127.0.0.1:$port}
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
# Without them the scheduler still gets a mount namespace of its own where one can be made
# whose mounts stay private (in a chroot, whose / is no mount point, where all are private
# already): a test mounts a small disk on its spool there, and never in the machine's.
own_mounts=
if [ "$private" = no ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null 2>&1; then
    if unshare --mount --propagation private true 2>/dev/null; then
        own_mounts=private
    elif grep -q . /proc/self/mountinfo 2>/dev/null \
        && ! grep -q -E ' (shared|master):' /proc/self/mountinfo \
        && unshare --mount --propagation unchanged true 2>/dev/null; then
        own_mounts=unchanged
    fi
fi

# A user that only the scheduler knows, for queues that ask for a password: asked for with
# LIKOZOR_CUPS_PASSWORD_USER (a name the machine has no user by) and LIKOZOR_CUPS_PASSWORD, it is
# added to copies of /etc/passwd, /etc/shadow and /etc/group that the scheduler sees in place of
# the machine's, in its own mount namespace; the machine's users stay as they are. The queue
# named by LIKOZOR_CUPS_PASSWORD_QUEUE (exported), once a test adds it, takes jobs and answers
# questions about itself only with that user's name and password ("AuthType Basic", checked
# through PAM as for any user); cups-pdf files that user's pages in LIKOZOR_CUPS_PASSWORD_OUTPUT
# (exported; empty without cups-pdf's own folders). Where that cannot be (not root, no mount
# namespace) these are unset and stderr says why.
users=""
if [ -n "${LIKOZOR_CUPS_PASSWORD_USER:-}" ]; then
    why=""
    if [ "$(id -u)" -ne 0 ]; then
        why="it takes root to give the scheduler users of its own"
    elif [ "$private" = no ] && [ -z "$own_mounts" ]; then
        why="no mount namespace for the scheduler"
    elif getent passwd "$LIKOZOR_CUPS_PASSWORD_USER" >/dev/null; then
        why="the machine has a user $LIKOZOR_CUPS_PASSWORD_USER already"
    elif ! command -v openssl >/dev/null 2>&1; then
        why="openssl is missing (apt-get install openssl)"
    elif [ -z "${LIKOZOR_CUPS_PASSWORD:-}" ]; then
        why="LIKOZOR_CUPS_PASSWORD is not set"
    fi
    if [ -z "$why" ]; then
        mkdir -m 700 "$root/users"
        cp /etc/passwd /etc/group "$root/users/"
        chmod 644 "$root/users/passwd" "$root/users/group"
        uid=60990
        while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do
            uid=$((uid + 1))
        done
        # A home, where cups-pdf files the user's jobs.
        home="$root/home/$LIKOZOR_CUPS_PASSWORD_USER"
        mkdir -p "$home"
        chmod 755 "$root/home"
        chown "$uid:$uid" "$home"
        echo "$LIKOZOR_CUPS_PASSWORD_USER:x:$uid:$uid::$home:/usr/sbin/nologin" \
            >>"$root/users/passwd"
        echo "$LIKOZOR_CUPS_PASSWORD_USER:x:$uid:" >>"$root/users/group"
        # Only that user: no copy of the machine's password hashes is made. Changed today, so
        # that PAM asks for no new password.
        hash=$(printf '%s' "$LIKOZOR_CUPS_PASSWORD" | openssl passwd -6 -stdin)
        (
            umask 077
            echo "$LIKOZOR_CUPS_PASSWORD_USER:$hash:$(($(date +%s) / 86400)):0:99999:7:::" \
                >"$root/users/shadow"
        )
        users='mount --bind "$1/users/passwd" /etc/passwd &&
            mount --bind "$1/users/shadow" /etc/shadow &&
            mount --bind "$1/users/group" /etc/group &&'
        export LIKOZOR_CUPS_PASSWORD_QUEUE=Likozor_Password
        # With cups-pdf's own folders (LIKOZOR_CUPS_OUTPUT), that user's pages arrive here.
        LIKOZOR_CUPS_PASSWORD_OUTPUT=""
        [ "$private" = no ] || LIKOZOR_CUPS_PASSWORD_OUTPUT="$home/PDF"
        export LIKOZOR_CUPS_PASSWORD_OUTPUT
        cat >>"$root/etc/cupsd.conf" <<CONF
<Location /printers/$LIKOZOR_CUPS_PASSWORD_QUEUE>
  AuthType Basic
  Require valid-user
  Order allow,deny
  Allow all
</Location>
CONF
    else
        echo "cups-harness: no user of the scheduler's own: $why" >&2
        unset LIKOZOR_CUPS_PASSWORD_USER LIKOZOR_CUPS_PASSWORD
    fi
fi

if [ "$private" = yes ]; then
    unshare --mount --propagation private bash -c "$users"'
        mount --bind "$1/cups-pdf" /var/spool/cups-pdf &&
        mount --bind "$1/cups-pdf-log" /var/log/cups &&
        exec timeout -k 5 "$2" cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"
    ' harness "$root" "$lifetime" >"$root/log/stdout" 2>&1 &
elif [ -n "$own_mounts" ]; then
    unshare --mount --propagation "$own_mounts" bash -c "$users"'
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

# Not the drivers made for printers found by DNS-SD: listing those means seconds of browsing.
drivers() { lpinfo --exclude-schemes driverless,driverless-fax -m 2>/dev/null; }
model=$(drivers | awk '$1 ~ /CUPS-PDF_opt\.ppd$/ { print $1; exit }')
if [ -z "$model" ]; then
    model=$(drivers | awk '$1 ~ /CUPS-PDF.*\.ppd$/ { print $1; exit }')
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
if [ -n "$port" ]; then
    export LIKOZOR_CUPS_PORT="$port"
fi
if [ "$private" = yes ]; then
    export LIKOZOR_CUPS_DEVICE="cups-pdf:/"
    export LIKOZOR_CUPS_OUTPUT="$root/cups-pdf/ANONYMOUS"
else
    export LIKOZOR_CUPS_DEVICE="file:///dev/null"
    export LIKOZOR_CUPS_OUTPUT=""
fi

# The printer counts once a client finds it as a user's would, by DNS-SD: lpstat -e lists it;
# or, where it is not advertised, once it answers at its URI.
ipp_uri="ipp://localhost:$ipp_port/ipp/print"
if [ -z "$driverless" ]; then
    printer_pid=$(pgrep -P "$printer" -x ippeveprinter || true)
    ipp_printer=${ipp_name// /_}
    listed() { timeout -k 1 3 lpstat -e 2>/dev/null | grep -qxF "$ipp_printer"; }
    answers() { ipptool -T 3 "$ipp_uri" get-printer-attributes.test; }
    if [ -z "$printer_pid" ]; then
        driverless="ippeveprinter did not start: $(tail -n 3 "$root/log/printer")"
    elif [ -z "$discovery" ] && ! wait_until 10 "$printer_pid" listed; then
        driverless="lpstat -e does not list '$ipp_printer': $(tail -n 3 "$root/log/printer")"
    elif [ -n "$discovery" ] && ! wait_until 10 "$printer_pid" answers; then
        driverless="ippeveprinter does not answer at $ipp_uri: $(tail -n 3 "$root/log/printer")"
    fi
fi
if [ -z "$driverless" ]; then
    if [ -z "$discovery" ]; then
        export LIKOZOR_IPP_PRINTER="$ipp_printer"
    else
        echo "cups-harness: the driverless printer is not found by DNS-SD ($discovery):" \
            "only its URI is given" >&2
    fi
    export LIKOZOR_IPP_URI="$ipp_uri"
    export LIKOZOR_IPP_SPOOL="$root/ipp/spool"
    export LIKOZOR_IPP_PID="$printer_pid"
else
    echo "cups-harness: no driverless printer: $driverless" >&2
    stop_driverless
    # Still not the machine's bus, whose avahi-daemon would show its network's printers.
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$root/no-bus"
fi

"$@" &
command_pid=$!
set +e
# Quiet only bash's own notice of a daemon that a test has ended with a signal.
wait "$command_pid" 2>/dev/null
status=$?
set -e
command_pid=""
exit "$status"
