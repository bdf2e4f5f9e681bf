#!/usr/bin/env bash
# The file header check: every program of the tree passes it, and the
# control, built without any of those headers, fails it with each fault named.
#   headers_test.sh BIN_FOLDER
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/scripts/check-headers.sh
bin=$1
status=0

if ! bash "$check" "$bin"; then
  echo "FAIL: a program of the tree lacks one of the headers"
  status=1
fi
out=$(bash "$check" "$bin/controls")
rc=$?
expected="bare_headers.exe: subsystem version 5.2, not 6.1
bare_headers.exe: not terminal-server aware"
[ "$(. "$root/scripts/wine-env.sh" && pravik_pe_arch "$bin/controls/bare_headers.exe")" = win32 ] &&
  expected+=$'\nbare_headers.exe: not large-address-aware'
expected+=$'\nbare_headers.exe: no manifest'
if [ $rc != 1 ] || [ "$out" != "$expected" ]; then
  printf 'FAIL: the control gave exit code %s and\n%s\n' "$rc" "$out"
  status=1
fi
[ $status = 0 ] && echo "headers: every program passes and the control is caught"
exit $status
