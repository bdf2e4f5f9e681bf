#!/usr/bin/env bash
# The load-time import check: the suite's programs pass it, a program that
# imports winspool.drv at load time fails it, with its line, and so does a
# 32-bit program that lost the stub of a function it delay-loads.
#   imports_test.sh BIN_FOLDER
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/scripts/check-imports.sh
bin=$1
status=0

if ! bash "$check" "$bin"; then
  echo "FAIL: a program imports more than it may at load time"
  status=1
fi
out=$(bash "$check" "$bin" winspool_importer)
rc=$?
if [ $rc != 1 ] || ! echo "$out" | grep -qx 'winspool_importer imports WINSPOOL.DRV at load time'; then
  printf 'FAIL: the control program gave exit code %s and\n%s\n' "$rc" "$out"
  status=1
fi
# Only the x86 linker drops a stub nobody names; on x86-64 the control keeps it.
out=$(bash "$check" "$bin" dropped_stub)
rc=$?
expected=0
[ "$(. "$root/scripts/wine-env.sh" && pravik_pe_arch "$bin/dropped_stub.exe")" = win32 ] && expected=1
if [ $rc != $expected ] ||
   { [ $expected = 1 ] && ! echo "$out" | grep -qx 'dropped_stub calls _InitCommonControlsEx@4 without its delay-load stub'; }; then
  printf 'FAIL: the stub control gave exit code %s (expected %s) and\n%s\n' "$rc" "$expected" "$out"
  status=1
fi
[ $status = 0 ] && echo "imports: every program passes and the controls are caught"
exit $status
