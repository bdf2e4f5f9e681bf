#!/usr/bin/env bash
# The native and the Windows preview-render on the same inputs must write the
# same bytes. Skipped (exit 77) when the native tool has not been built.
#   cross_build.sh NATIVE_TOOL WINDOWS_TOOL.exe
set -u
. "$(dirname "$0")/common.sh"
native=$1 windows=$2
if [ ! -x "$native" ]; then
  echo "no native tool at $native: build the native tree first"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

run_both() {
  local name=$1; shift
  preview_run "$native" "$@" --out "$work/$name-native.pgm" &&
    preview_run "$windows" "$@" --out "$work/$name-windows.pgm" &&
    cmp -s "$work/$name-native.pgm" "$work/$name-windows.pgm"
}

while read -r name options; do
  read -ra opts <<<"$options"
  if run_both "$name" "${opts[@]}"; then passed=$((passed + 1)); echo "ok   $name"; else failed=$((failed + 1)); echo "FAIL $name"; fi
done < <(
  preview_cases
  cat <<'CASES'
sample-90-flips --in @SAMPLE@ --panel 323x300 --angle 90 --flip-h --flip-v --zoom 3 --align-h center --level 63
sample-270-zoom-none --in @SAMPLE@ --panel 250x330 --angle 270 --zoom -1 --align-v bottom --halftone bw --level 0
sample-180-reverse --in @SAMPLE@ --panel 400x260 --angle 180 --reverse --zoom 17 --align-h right --align-v center --level 100
sample-paper-0 --in @SAMPLE@ --panel 323x300 --angle 0 --paper-rotate --level 1
CASES
)

echo "$passed passed, $failed failed"
[ $failed = 0 ]
