#!/usr/bin/env bash
# Runs each fuzz target of the fuzz tree for FUZZ_SECONDS (default 60) from
# its seed corpus, one after the other, and fails when any finds something.
# FUZZ_TARGETS="a b" picks targets. New inputs gather in build/fuzz/corpus/
# (the seeds in the tree are left alone); findings go to build/fuzz/findings/,
# and each run's output to build/fuzz/logs/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$root/build/fuzz
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-$(cd "$root/tests/fuzz/corpus" && ls)}

failed=()
for target in $targets; do
  program=$tree/bin/fuzz_$target
  if [ ! -x "$program" ]; then
    echo "fuzz: no program for $target" >&2
    failed+=("$target")
    continue
  fi
  work=$tree/corpus/$target findings=$tree/findings/$target log=$tree/logs/$target.log
  mkdir -p "$work" "$findings" "$tree/logs"
  # -rss_limit_mb and -malloc_limit_mb make a runaway allocation a finding;
  # -timeout makes one slow input one too.
  "$program" "$work" "$root/tests/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*')
  found=$(find "$findings" -type f | wc -l)
  echo "fuzz: $target: ${runs:-?} runs in ${time:-?} s, exit code $rc, $found finding(s) in $findings"
  if [ $rc != 0 ] || [ "$found" != 0 ]; then failed+=("$target"); fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings or failures in: ${failed[*]} (see $tree/logs)" >&2
  exit 1
fi
echo "fuzz: no findings"
