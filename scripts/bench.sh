#!/usr/bin/env bash
# Runs the native benchmarks, then every Windows benchmark program under Wine;
# ends with the Windows timing model's summary line for scripts that watch it.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for b in "$root"/build/bench/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" | tee -a "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
done
echo "== preview renderer against Pillow"
bash "$root/tests/bench/preview_vs_pillow.sh" || status=1
. "$root/scripts/wine-env.sh"
bin=$(pravik_win_bin "$PRAVIK_WINE_ARCH")
for b in "$bin"/*_bench.exe; do
  [ -f "$b" ] || continue
  # The wizard's discovery probes: only inside a private network namespace;
  # the keyboard's drag loop: only where keys reach windows.
  [ "$(basename "$b")" = discovery_bench.exe ] && continue
  [ "$(basename "$b")" = drag_loop_bench.exe ] && continue
  echo "== $(basename "$b") (Wine, $PRAVIK_WINE_ARCH)"
  "$root/scripts/wine-run" "$b" | tee -a "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
done
echo "== discovery_bench.exe (Wine, $PRAVIK_WINE_ARCH, private network namespace)"
"$root/scripts/netns-run" "$root/scripts/wine-run" "$bin/discovery_bench.exe" || status=1

echo "== drag_loop_bench.exe (Wine, $PRAVIK_WINE_ARCH, X11 driver on a private Xvfb)"
bash "$root/tests/win/x11_run.sh" "$bin/drag_loop_bench.exe" | tee -a "$log"
[ "${PIPESTATUS[0]}" = 0 ] || status=1

# The figures of windows_model_bench and channel_bench.exe, on one line.
figure() { grep -o "$1=[0-9.]*" "$log" | tail -n 1 | cut -d= -f2; }
echo "windows-model: device_read_ms=$(figure device_read_ms) profile_copy_ms=$(figure profile_copy_ms)" \
  "settings_load_ratio=$(figure settings_load_ratio)"
exit $status
