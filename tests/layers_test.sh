#!/usr/bin/env bash
# The include check: the tree passes it, and a small tree with one crossing of
# each kind fails it, with one line per crossing.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/scripts/check-layers.sh
status=0

if ! bash "$check" "$root"; then
  echo "FAIL: the tree crosses its layers"
  status=1
fi

out=$(bash "$check" "$root/tests/fixtures/layers")
rc=$?
expected='common/reaches_up.h: common/ may not include ui/form.h
common/sdk_in_portable.cpp: portable code may not include <windows.h>
portwizard/stand_in.cpp: portwizard/ may not include sim/printer/core/printer_device.h
tunedeck/other_program.cpp: tunedeck/ may not include portwizard/captions.h
ui/portable_reaches_win.cpp: portable code may not include ui/win/dpi.h
5 include(s) cross a layer the wrong way'
if [ $rc != 1 ] || [ "$out" != "$expected" ]; then
  printf 'FAIL: the crossing fixture gave exit code %s and\n%s\n' "$rc" "$out"
  status=1
fi
[ $status = 0 ] && echo "layers: the check passes the tree and finds every crossing of the fixture"
exit $status
