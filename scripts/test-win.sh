#!/usr/bin/env bash
# The Windows tier: the tests of each Windows build whose architecture this
# machine executes under Wine. Says which it runs and why; fails when none.
#   PRAVIK_WIN64_ONLY=1  runs the 64-bit build alone, as on a machine that
#                        cannot execute 32-bit code
#   PRAVIK_RERUNS        the file each rerun is listed in (build/reruns.log)
#   PRAVIK_FAILURES      the file the end of each failed test's output goes
#                        to (build/failures.log)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
# Every package folder a test makes is signed by the sample signer, offline:
# a vendor's key or timestamp service set for a release build stays out.
unset SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL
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

# A tree whose programs cannot run here still has the tests that only read
# its files (labelled files_only): the build's own checks of its programs.
for arch in win32 win64; do
  [[ " ${arches[*]} " == *" $arch "* ]] && continue
  tree=$(dirname "$(pravik_win_bin "$arch")")
  [ -f "$tree/CTestTestfile.cmake" ] || continue
  echo "== Windows tests, $arch, its files only ($tree)"
  (cd "$tree" && ctest --output-on-failure -L files_only) || exit 1
done

# Every rerun of every tier goes to one file, which make test prints at its end.
reruns=${PRAVIK_RERUNS:-$root/build/reruns.log}
mkdir -p "$(dirname "$reruns")"
# So does the end of each failed test's output: in the middle of a long log,
# beside another tier's lines, it is the first thing cut from an excerpt.
failures=${PRAVIK_FAILURES:-$root/build/failures.log}
rm -f "$failures"

# failure_tail ARCH LOG TEST: the last lines TEST printed in the ctest run
# whose log (Testing/Temporary/LastTest.log) is LOG, into the failures file.
failure_tail() {
  {
    echo "== $1 $3: the end of its output"
    python3 - "$2" "$3" <<'PY' | tail -n 25 | sed 's/^/   /'
import sys
name, lines, inside, ours = sys.argv[2], [], False, False
for line in open(sys.argv[1], errors="replace"):
    line = line.rstrip("\n")
    if line.endswith(" Test: " + name):
        ours, lines = True, []
    elif ours and line == "Output:":
        inside = True
    elif ours and line == "<end of output>":
        inside = ours = False
    elif inside and not line.startswith("-" * 58):
        lines.append(line)
print("\n".join(lines))
PY
  } >>"$failures"
}

# tier ARCH: the tests of one Windows tree; a failed test labelled may_rerun
# gets one more run alone, any other failure fails the tier.
tier() {
  local arch=$1 tree status=0 test start=$SECONDS
  tree=$(dirname "$(pravik_win_bin "$arch")")
  echo "== Windows tests, $arch ($tree)"
  # Where scripts/wine-keep says that the session's Wine server ended
  # while the tests ran.
  local lost
  lost=$(pravik_wine_use "$arch" && echo "$WINEPREFIX.server-lost")
  rm -f "$tree/wine-hangs.log" "$tree/Testing/Temporary/LastTestsFailed.log" "$lost"
  if ! (cd "$tree" && PRAVIK_WINE_ARCH=$arch ctest --output-on-failure -j "$jobs"); then
    # Only a test that starts other processes or uses the network (labelled
    # may_rerun) gets a second run, alone; any other failure fails the tier.
    # The labels come from ctest's own description of the tests (ctest -L
    # would add the fixtures the labelled tests need). When the session's
    # server itself ended, every program of the session lost it (they wait
    # for its answers for ever): then every failed test runs again, alone,
    # in a session of its own.
    local failed rerunnable first=$tree/Testing/Temporary/LastTest-all.log
    # Each rerun writes a log of its own over ctest's.
    cp "$tree/Testing/Temporary/LastTest.log" "$first"
    mapfile -t failed < <(cut -d: -f2- "$tree/Testing/Temporary/LastTestsFailed.log" | grep -v '^$')
    mapfile -t rerunnable < <(cd "$tree" && ctest --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    for p in test.get("properties", []):
        if p["name"] == "LABELS" and "may_rerun" in p["value"]:
            print(test["name"])
')
    if [ ${#failed[@]} -eq 0 ]; then
      echo "== ctest failed ($arch) without naming a failed test"
      status=1
    fi
    local why="failed once"
    if [ -f "$lost" ]; then
      echo "== $(head -n 1 "$lost") ($arch): each failed test runs again alone"
      tail -n +2 "$lost"
      rerunnable=("${failed[@]}")
      why="failed once, after the session's Wine server ended"
    fi
    for test in "${failed[@]}"; do
      if ! printf '%s\n' "${rerunnable[@]}" | grep -qxF -- "$test"; then
        echo "== Failed ($arch), not run again: $test"
        failure_tail "$arch" "$first" "$test"
        status=1
        continue
      fi
      echo "== Failed once ($arch), run again alone: $test"
      failure_tail "$arch" "$first" "$test"
      if (cd "$tree" && PRAVIK_WINE_ARCH=$arch ctest --output-on-failure -R "^${test}\$"); then
        echo "$arch $test: $why, passed when run again" >>"$reruns"
      else
        echo "$arch $test: $why, failed again" >>"$reruns"
        failure_tail "$arch" "$tree/Testing/Temporary/LastTest.log" "$test"
        status=1
      fi
    done
  fi
  if [ -s "$tree/wine-hangs.log" ]; then
    echo "== Wine runs that lasted long ($arch):"
    cat "$tree/wine-hangs.log"
  fi
  # For make test's summary of where the time went.
  if [ -n "${PRAVIK_TIMES:-}" ]; then
    printf '  tier %s\t%d\t  (of the Windows tests%s)\n' "$arch" $((SECONDS - start)) \
      "$([ ${#arches[@]} -gt 1 ] && echo ", at the same time as the other")" >>"$PRAVIK_TIMES"
  fi
  return $status
}

# One tree alone runs in the foreground. Both run at once, each line marked
# with its architecture: the trees share nothing (each has its prefixes,
# its ctest locks and its displays), and most of a tier's time is spent
# waiting for windows and processes rather than computing.
if [ ${#arches[@]} -eq 1 ]; then
  tier "${arches[0]}"
  exit $?
fi
pids=()
for arch in "${arches[@]}"; do
  ( tier "$arch" 2>&1 | sed -u "s/^/[$arch] /"; exit "${PIPESTATUS[0]}" ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
