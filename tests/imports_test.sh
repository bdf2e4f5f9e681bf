#!/usr/bin/env bash
# The load-time import check: the suite's programs pass it, and a program
# that imports winspool.drv at load time fails it, with its line.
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
[ $status = 0 ] && echo "imports: every program passes and the control is caught"
exit $status
