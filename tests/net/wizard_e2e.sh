#!/usr/bin/env bash
# The install wizard from the sample package, end to end, inside a private
# network namespace (scripts/netns-run): the network printer stand-in answers
# the probe as two printers and with malformed replies, the device tool's
# stand-in lists one USB printer, and the driver installer is a stand-in
# that records its start. The window's rows are read as a user sees them,
# Install is pressed, and the recorded calls are checked. WIZARD_PACKAGE_FOLDER
# names the folder the package is unzipped into (a name in any language).
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "wizard_e2e: run me through scripts/netns-run" >&2; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"

package=$E2E_TMP/${WIZARD_PACKAGE_FOLDER:-package}
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
cp "$BIN/call_recorder.exe" "$package/packsetup.exe"
printf 'device USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001|Pravik LX20|Driver is running.\r\n' >"$package/devcon_state.txt"
set_drv_language ""

"$WINE_RUN" "$BIN/probe_sim.exe" --printer 127.0.0.1=LX20 --printer 127.0.0.2=lx30 --awkward &
(cd "$package" && exec "$WINE_RUN" "$package/portwizard.exe" -language:english) &
wizard=$!

rows=$("$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter rows 3 60)
check "driver found the window's rows" $? 0
rows=${rows//$'\r'/}
check "one USB row, then one row per answering printer, nothing from malformed replies" "$rows" \
  "$(printf 'Pravik LX20\tUSB001\nPravik LX20\t127.0.0.1\nPravik LX30\t127.0.0.2')"
# A later probe adds nothing: the printers are listed once.
sleep 2.5
rows=$("$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter rows 3 5)
check "rows after more probes" "$(echo "${rows//$'\r'/}" | wc -l)" 3

"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter click Install
check "Install pressed" $? 0
# Wine brings up no USB printer: after waiting for it the wizard says so.
box=$("$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter box 90)
check "the user is told that no USB printer appeared" "${box//$'\r'/}" \
  "No new USB printer appeared within 30 seconds, so no default printer was set. Check that the printer is connected and switched on."
for _ in $(seq 600); do kill -0 $wizard 2>/dev/null || break; sleep 0.1; done
if kill -0 $wizard 2>/dev/null; then
  check "the wizard ends after the installation" running ended
else
  wait $wizard
  check "wizard exit code" $? 0
fi

# The calls after the search, in order: the installer elevated in the
# package folder, then Plug and Play's rescan and the USB printers' restart.
# The device tool of the machine's processor: a 32-bit prefix is a 32-bit machine.
devcon=devcon_$([ "$PRAVIK_WINE_ARCH" = win64 ] && echo x64 || echo x32).exe
folder=$(winpath "$package")
calls=$(tr -d '\r' <"$package/tools.log" | grep -v "	status " | cut -f1,3)
expected=$(printf 'packsetup.exe\t\n%s\trescan\n%s\trestart *class_07*' "$devcon" "$devcon")
check "calls after the search" "$calls" "$expected"
check "the installer's working folder" "$(tr -d '\r' <"$package/tools.log" | grep '^packsetup' | cut -f2 | sed 's/\\$//')" "$folder"
check "devcon searched for the package's family" \
  "$(tr -d '\r' <"$package/tools.log" | grep -c "	status USBPRINT\\\\PRAVIK\\*")" \
  "$(tr -d '\r' <"$package/tools.log" | grep -c "	status ")"
check "the language argument is stored" \
  "$("$WINE_RUN" reg query 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language 2>/dev/null | tr -d '\r' | grep -o 'english')" english
set_drv_language ""
finish
