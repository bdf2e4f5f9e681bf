#!/usr/bin/env bash
# Runs a 32-bit test program in a 64-bit Wine prefix, as a 32-bit program
# runs on 64-bit Windows: what depends on the registry's two views shows
# only there. Exit 77 (skipped) where this machine has no 64-bit Wine or
# cannot run 32-bit code.
set -u
. "$(dirname "$0")/../../scripts/wine-env.sh"
pravik_arch_runs win32 && pravik_arch_runs win64 || { echo "skipped: ${PRAVIK_WHY:-}"; exit 77; }
pravik_wine_use win64
pravik_wine_prefix
exec "$WINELOADER" "$@"
