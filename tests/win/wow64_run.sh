#!/usr/bin/env bash
# Runs a 32-bit test program in a 64-bit Wine prefix, as a 32-bit program
# runs on 64-bit Windows: what depends on the registry's two views shows
# only there. Exit 77 (skipped) where this machine has no 64-bit Wine or
# cannot run 32-bit code.
set -u
. "$(dirname "$0")/../../scripts/wine-env.sh"
pravik_arch_runs win32 && pravik_arch_runs win64 || { echo "skipped: ${PRAVIK_WHY:-}"; exit 77; }
# A prefix of its own: the 64-bit tier, which runs at the same time, writes
# and deletes the same registry values in its prefix, and its locks do not
# reach this tier's tests.
export PRAVIK_WINE_ROOT="$_pravik_root/build/wine-wow64"
pravik_wine_use win64
pravik_wine_prefix
"$WINELOADER" "$@"
status=$?
wineserver -k 2>/dev/null
exit $status
