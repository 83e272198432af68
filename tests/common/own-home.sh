# shellcheck shell=bash
# Sourced by the test harnesses. own_home FOLDER makes FOLDER the home of all that the harness
# starts, and the desktop's folders below it, so that no setting of the user's reaches a test
# and none a test makes reaches the user: not ~/.cups (lpoptions, whose Default line stands
# over the default a test gives the scheduler; client.conf), not ~/.config (Qt's settings and
# logging rules, fontconfig, GTK, KDE, openbox), nor the default printer that LPDEST or
# PRINTER names.
own_home() {
    local home=$1
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state"
    unset LPDEST PRINTER
}
