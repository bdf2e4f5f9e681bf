#!/usr/bin/env bash
# Where the time of make test goes:
#   timed.sh NAME COMMAND...  runs COMMAND, notes how long it took under NAME
#                             in $PRAVIK_TIMES (build/times.log), and ends
#                             with COMMAND's exit code
#   timed.sh --summary        prints the notes and their total
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
times=${PRAVIK_TIMES:-$root/build/times.log}
mkdir -p "$(dirname "$times")"

if [ "${1:-}" = --summary ]; then
  [ -s "$times" ] || exit 0
  echo "== Where the time went"
  # A step's parts (names indented) are noted before the step itself ends:
  # they are printed after it, and only the steps add up to the total.
  awk -F'\t' '
    function row(name, s, note) { printf "  %-36s %4d:%02d%s\n", name, s / 60, s % 60, note }
    /^ / { parts[++n] = $0; next }
    { row($1, $2, $3); total += $2
      for (i = 1; i <= n; i++) { split(parts[i], p, "\t"); row(p[1], p[2], p[3]) }
      n = 0 }
    END { row("total", total, "") }' "$times"
  exit 0
fi

name=$1
shift
start=$(date +%s)
"$@"
status=$?
printf '%s\t%d\t%s\n' "$name" $(($(date +%s) - start)) "$([ $status = 0 ] || echo "  (failed)")" >>"$times"
exit $status
