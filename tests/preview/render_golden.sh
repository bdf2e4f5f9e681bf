#!/usr/bin/env bash
# preview-render against its golden outputs, plus its error contract.
#   render_golden.sh TOOL            compare (TOOL may be the Windows .exe)
#   render_golden.sh --update TOOL   rewrite the goldens with a native TOOL
set -u
. "$(dirname "$0")/common.sh"
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
tool=$1
golden=$preview_fix/golden
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }

while read -r name options; do
  read -ra opts <<<"$options"
  out=$work/$name.pgm
  if ! preview_run "$tool" "${opts[@]}" --out "$out"; then
    fail "$name: exit code $?"
  elif [ $update = 1 ]; then
    cp "$out" "$golden/$name.pgm" && pass "$name (rewritten)"
  elif cmp -s "$out" "$golden/$name.pgm"; then
    pass "$name"
  else
    fail "$name: differs from $golden/$name.pgm"
  fi
done < <(preview_cases)

# Bad arguments and unreadable files: exit code 2 and one line on stderr.
expect_error() {
  local name=$1; shift
  preview_run "$tool" "$@" >"$work/stdout" 2>"$work/stderr"
  local code=$? lines
  lines=$(wc -l <"$work/stderr")
  if [ $code = 2 ] && [ "$lines" = 1 ] && grep -q '^preview-render: ' "$work/stderr"; then
    pass "$name"
  else
    fail "$name: exit code $code, stderr: $(cat "$work/stderr")"
  fi
}
expect_error bad-level --in @FIX@/small.ppm --panel 40x30 --level 101 --out "$work/x.pgm"
expect_error no-panel --in @FIX@/small.ppm --out "$work/x.pgm"
expect_error missing-file --in @FIX@/no-such-picture.ppm --panel 40x30 --out "$work/x.pgm"
expect_error not-a-picture --in @FIX@/loader/notapicture.png --panel 40x30 --out "$work/x.pgm"

# The Windows tool reads other formats through the platform's loader.
if [[ $tool == *.exe ]]; then
  preview_run "$tool" --in @FIX@/loader/card.ppm --panel 40x30 --out "$work/card-ppm.pgm"
  preview_run "$tool" --in @FIX@/loader/card.png --panel 40x30 --out "$work/card-png.pgm"
  if [ -s "$work/card-ppm.pgm" ] && cmp -s "$work/card-ppm.pgm" "$work/card-png.pgm"; then
    pass png-input
  else
    fail "png-input: differs from the PPM input"
  fi
fi

echo "$passed passed, $failed failed"
[ $failed = 0 ]
