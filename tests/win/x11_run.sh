#!/usr/bin/env bash
# Runs a Windows test program with Wine's X11 driver on a private Xvfb, where
# keys sent with SendInput reach the windows: PROGRAM ARGS...
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
export PRAVIK_WINE_X11=1
unset DISPLAY
. "$root/scripts/xvfb.sh"
pravik_xvfb_start || exit 1
trap pravik_xvfb_stop EXIT
"$root/scripts/wine-run" "$@"
