#!/usr/bin/env bash
# The build refuses to delay-load a function that takes a float or double
# (cmake/PravikDelayLoad.cmake): a program that calls oleaut32's VarI4FromR8
# through the delay-load library does not link, and the message names the
# function; one that calls VarI4FromI2 links, its call delay-loaded.
#   delay_floats_test.sh CXX DELAY_IMPORTS_FOLDER SOURCE
set -u
cxx=$1
folder=$2
source=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
libs=("$folder/libdelay_oleaut32.a" "$folder/librefused_oleaut32.a")
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v i686-w64-mingw32-objdump || command -v objdump)

if errors=$("$cxx" "$source" -o "$out/refused.exe" "${libs[@]}" 2>&1); then
  echo "FAIL: a call of VarI4FromR8 linked"
  status=1
elif ! grep -q 'delay_load_refused_VarI4FromR8_takes_a_float_or_double' <<<"$errors"; then
  printf 'FAIL: the refusal does not name the function:\n%s\n' "$errors"
  status=1
fi
if ! errors=$("$cxx" -DPRAVIK_NO_FLOAT "$source" -o "$out/plain.exe" "${libs[@]}" 2>&1); then
  printf 'FAIL: a call of VarI4FromI2 did not link:\n%s\n' "$errors"
  status=1
elif "$objdump" -p "$out/plain.exe" | tr -d '\r' | grep -qi 'DLL Name: oleaut32'; then
  echo "FAIL: VarI4FromI2 was imported at load time"
  status=1
fi
[ $status = 0 ] && echo "delay floats: the double-taking call is refused, the other delay-loaded"
exit $status
