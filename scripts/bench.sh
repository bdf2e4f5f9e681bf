#!/usr/bin/env bash
# Runs the native benchmarks, then every Windows benchmark program under Wine.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for b in "$root"/build/native/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
echo "== preview renderer against Pillow"
bash "$root/tests/bench/preview_vs_pillow.sh" || status=1
. "$root/scripts/wine-env.sh"
for b in "$(pravik_win_bin "$PRAVIK_WINE_ARCH")"/*_bench.exe; do
  [ -f "$b" ] || continue
  echo "== $(basename "$b") (Wine, $PRAVIK_WINE_ARCH)"
  "$root/scripts/wine-run" "$b" || status=1
done
exit $status
