#!/bin/sh
# Runs a test program with a home and XDG folders of its own, made afresh and removed after, so no
# test reads or writes the settings, data, trash or history of the user who runs the suite.
home=$(mktemp -d "${TMPDIR:-/tmp}/home.XXXXXX") || exit 1
trap 'chmod -R u+rwx "$home" 2>/dev/null; rm -rf "$home"' EXIT
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_CACHE_HOME=$home/.cache
XDG_STATE_HOME=$home/.local/state
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$@"
