#!/usr/bin/env bash
# The settings panel started the way the driver's plug-in starts it, and not.
set -u
. "$(dirname "$0")/lib.sh"

panel=$(winpath "$BIN/tunedeck.exe")

# run_panel LOCALE ARGS...: runs the panel inside the plug-in simulator and
# prints "<exit code>|<caption of its first visible window>".
run_panel() {
  local locale=$1; shift
  local report=$E2E_TMP/report.txt
  rm -f "$report"
  PRAVIK_LOCALE=$locale timeout 120 "$WINE_RUN" "$BIN/plugin_sim.exe" --panel "$panel" \
    --report "$(winpath "$report")" --close-when-shown --run-ms 30000 "$@"
  local rc=$?
  echo "$rc|$(head -n 1 "$report" 2>/dev/null | cut -f2)"
}

# Without a dialog handle the panel ends at once, with code 0 and no window.
check "no arguments" "$(run_panel en_US.UTF-8 --panel-args '')" "0|no window"
check "only -printer:" "$(run_panel en_US.UTF-8 --panel-args '-printer:Pravik LX20')" "0|no window"
check "dialog handle 0" "$(run_panel en_US.UTF-8 --panel-args '-hdialog:0 -printer:X')" "0|no window"
check "upper-case prefix" "$(run_panel en_US.UTF-8 --panel-args '-HDIALOG:10')" "0|no window"
timeout 60 "$WINE_RUN" "$BIN/tunedeck.exe" >/dev/null 2>&1
check "started directly" "$?" "0"

# The language: Chinese only on a Chinese system that does not ask for English.
set_drv_language ""
check "zh_CN system" "$(run_panel zh_CN.UTF-8)" "0|打印机管理"
check "en_US system" "$(run_panel en_US.UTF-8)" "0|PrinterManagement"
check "de_DE system" "$(run_panel de_DE.UTF-8)" "0|PrinterManagement"
set_drv_language English_US
check "zh_CN system, English_US stored" "$(run_panel zh_CN.UTF-8)" "0|PrinterManagement"
set_drv_language chinese
check "zh_CN system, chinese stored" "$(run_panel zh_CN.UTF-8)" "0|打印机管理"
check "en_US system, chinese stored" "$(run_panel en_US.UTF-8)" "0|PrinterManagement"
set_drv_language ""

# Embedded, the panel fills the host's client area (the host sits at 40,40, 1000 x 760).
report=$E2E_TMP/embed.txt
PRAVIK_LOCALE=en_US.UTF-8 timeout 120 "$WINE_RUN" "$BIN/plugin_sim.exe" --panel "$panel" \
  --report "$(winpath "$report")" --close-when-shown --run-ms 30000
rect=$(head -n 1 "$report" | cut -f3)
inside=$(echo "$rect" | awk -F'[, ]' '{ print ($1 > 40 && $2 > 40 && $3 < 1040 && $4 < 800 && $3 - $1 > 900 && $5 == "maximised") ? "inside" : $0 }')
check "embedded into the host's client area" "$inside" "inside"

# A plug-in that destroys its host window (the preferences closed) takes the
# embedded panel's window with it: the panel then ends by itself, with code 0
# (4 would mean it still ran when the simulator's time ran out and had to be
# ended from outside).
report=$E2E_TMP/destroyed.txt
PRAVIK_LOCALE=en_US.UTF-8 timeout 120 "$WINE_RUN" "$BIN/plugin_sim.exe" --panel "$panel" \
  --report "$(winpath "$report")" --destroy-host-when-shown --run-ms 60000
rc=$?
check "host window destroyed: the panel ends by itself" "$rc" "0"
check "host window destroyed: the panel was embedded first" "$(head -n 1 "$report" | cut -f2)" "PrinterManagement"

finish
