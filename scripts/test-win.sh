#!/usr/bin/env bash
# The Windows tier: the tests of each Windows build whose architecture this
# machine executes under Wine. Says which it runs and why; fails when none.
#   PRAVIK_WIN64_ONLY=1  runs the 64-bit build alone, as on a machine that
#                        cannot execute 32-bit code
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
jobs=${JOBS:-$(nproc)}

if pravik_arch_runs win32; then
  arches=(win32)
  why="this machine executes 32-bit code"
else
  arches=()
  why="32-bit build not run: $PRAVIK_WHY"
fi
if pravik_arch_runs win64; then
  arches+=(win64)
else
  why="$why; 64-bit build not run: $PRAVIK_WHY"
fi
if [ ${#arches[@]} -eq 0 ]; then
  echo "Windows tier: no architecture runs here ($why)" >&2
  exit 1
fi
echo "Windows tier: ${arches[*]} ($why)"

status=0
for arch in "${arches[@]}"; do
  tree=$(dirname "$(pravik_win_bin "$arch")")
  echo "== Windows tests, $arch ($tree)"
  rm -f "$tree/wine-hangs.log"
  # A test that hangs under Wine is ended at its time limit and run once more.
  if ! (cd "$tree" && PRAVIK_WINE_ARCH=$arch ctest --output-on-failure -j "$jobs" --repeat after-timeout:2); then
    # Wine under load now and then fails a run that passes on its own; such a
    # test runs once more, alone, and is named here either way.
    echo "== Failed once ($arch), run again alone: $(grep -v '^$' "$tree/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')"
    (cd "$tree" && PRAVIK_WINE_ARCH=$arch ctest --output-on-failure --rerun-failed) || status=1
  fi
  if [ -s "$tree/wine-hangs.log" ]; then
    echo "== Wine runs that lasted long ($arch):"
    cat "$tree/wine-hangs.log"
  fi
done
exit $status
