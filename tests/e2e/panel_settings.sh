#!/usr/bin/env bash
# The settings panel against the plug-in simulator: the load reads every
# setting, and a click on a control writes its feature through the channel.
set -u
. "$(dirname "$0")/lib.sh"

panel=$(winpath "$BIN/tunedeck.exe")
log=$E2E_TMP/requests.log

# run_panel LOCALE ARGS...: the panel inside the simulator, closed once shown.
run_panel() {
  local locale=$1; shift
  rm -f "$log"
  PRAVIK_LOCALE=$locale timeout 120 "$WINE_RUN" "$BIN/plugin_sim.exe" --panel "$panel" --no-embed \
    --log "$(winpath "$log")" --report "$(winpath "$E2E_TMP/report.txt")" --close-when-shown --run-ms 30000 "$@"
}

tab=$'\t'
run_panel en_US.UTF-8 --click "FlipHor." --click "B/W"
check "panel ends with code 0" "$?" "0"
check "the load starts with the orientation" "$(head -n 1 "$log")" "3${tab}Orientation"
check "22 settings read in the load" "$(sed -n '1,/^1\t/p' "$log" | grep -c "^3${tab}")" "22"
check "features enumerated after the reads" "$(grep -c "^1${tab}EnumFeatures$" "$log")" "1"
check "nothing written by the load" "$(sed -n '1,/^1\t/p' "$log" | grep -c "^4${tab}")" "0"
check "flip written after its read" "$(grep -A1 "^3${tab}FlipHorizontal$" "$log" | tail -n 1)" "4${tab}FlipHorizontal=ON"
check "threshold written" "$(grep -c "^4${tab}Halftone=BW$" "$log")" "1"

run_panel zh_CN.UTF-8 --click "垂直翻转" --set PrintReverse=ON --click "黑白反色"
check "Chinese captions click through" "$(grep "^4${tab}" "$log" | sort | tr '\n' ' ')" \
  "4${tab}FlipVertical=ON 4${tab}PrintReverse=OFF "

finish
