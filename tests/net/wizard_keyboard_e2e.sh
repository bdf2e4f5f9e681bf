#!/usr/bin/env bash
# The install wizard by keys alone, inside a private network namespace
# (scripts/netns-run), with Wine's X11 driver on a private Xvfb, where keys
# sent with SendInput reach windows: the wizard opens on the list of found
# printers, Home, Down and Enter take a network printer's address and model, Alt+I
# presses Install (Wine has no TCP/IP port monitor: the box that says so
# names the address), Enter answers the box and Esc ends the wizard.
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "wizard_keyboard_e2e: run me through scripts/netns-run" >&2; exit 1; }
export PRAVIK_WINE_X11=1
unset DISPLAY
. "$(dirname "$0")/../../scripts/xvfb.sh"
pravik_xvfb_start || exit 1
. "$(dirname "$0")/../e2e/lib.sh"
# The X11 driver's prefix is not the one scripts/netns-run ends: its server,
# and the printer stand-in with it, end here.
trap '(. "$E2E_ROOT/scripts/wine-env.sh" && wineserver -k 2>/dev/null); pravik_xvfb_stop; rm -rf "$E2E_TMP"' EXIT

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
cp "$BIN/call_recorder.exe" "$package/packsetup.exe"
printf 'device USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001|Pravik LX20|Driver is running.\r\n' >"$package/devcon_state.txt"
set_drv_language ""
driver() { "$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter "$@"; }

"$WINE_RUN" "$BIN/probe_sim.exe" --printer 127.0.0.1=LX20 --printer 127.0.0.2=lx30 &
(cd "$package" && exec "$WINE_RUN" "$package/portwizard.exe" -language:english) &
wizard=$!

rows=$(driver rows 3 60)
check "the found printers are listed" "$(echo "${rows//$'\r'/}" | cut -f2 | tr '\n' ' ')" "USB001 127.0.0.1 127.0.0.2 "
# The focus starts on the list; its first row is the USB printer.
driver keys home down enter alt+i
check "keys typed" $? 0
box=$(driver box 60 keep)
check "Install took the second row's address" "${box//$'\r'/}" \
  "The printer port IP_127.0.0.1 could not be created. Check the address, or try again as an administrator."
driver keys enter
sleep 1
check "Enter answered the box, the wizard stays" "$(kill -0 $wizard 2>/dev/null && echo open)" open
driver keys esc
for _ in $(seq 300); do kill -0 $wizard 2>/dev/null || break; sleep 0.1; done
if kill -0 $wizard 2>/dev/null; then
  check "Esc ends the wizard" running ended
else
  wait $wizard
  check "the wizard's exit code after Esc" $? 0
fi
check "the driver installer ran once, for the network printer" "$(grep -c '^packsetup' "$package/tools.log")" 1
set_drv_language ""
finish
