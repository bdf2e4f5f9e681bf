#!/usr/bin/env bash
# The install wizard where things go wrong, end to end, inside a private
# network namespace (scripts/netns-run):
# - a network install under Wine, which has no TCP/IP port monitor and no
#   prnport.vbs: an error box names the port, Devices and Printers does not
#   open, the wizard stays open and Cancel ends it;
# - a device tool that never ends: the window still comes up, answers every
#   message sent to it while the tool sleeps, and Cancel ends the wizard;
# - a file and a folder named ~temp.bat in the temporary folder: the language
#   given on the command line is stored all the same.
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "wizard_failures_e2e: run me through scripts/netns-run" >&2; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"
. "$E2E_ROOT/scripts/wine-env.sh"
pravik_wine_use "$PRAVIK_WINE_ARCH"

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
cp "$BIN/call_recorder.exe" "$package/packsetup.exe"
export PRAVIK_TOOLS_LOG
PRAVIK_TOOLS_LOG=$(winpath "$package/tools.log")

# Devices and Printers: a recorder in place of the system's control.exe, in
# this namespace's own prefix, put back afterwards.
system=$WINEPREFIX/drive_c/windows/system32
cp "$system/control.exe" "$E2E_TMP/control.exe.saved"
cp "$BIN/call_recorder.exe" "$system/control.exe"
trap 'cp "$E2E_TMP/control.exe.saved" "$system/control.exe"; rm -rf "$E2E_TMP"' EXIT
export WINEDLLOVERRIDES="control.exe=n"

wait_gone() {  # wait_gone PID SECONDS: 0 when the process ended in time
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# 1. The network install that cannot finish.
set_drv_language english
(cd "$package" && exec "$WINE_RUN" "$package/portwizard.exe") &
wizard=$!
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter shown 60
check "the wizard shows" $? 0
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter type 127.0.0.9
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter pick 0
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter click Install
check "Install pressed" $? 0
box=$("$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter box 60)
check "the error box names the port" "${box//$'\r'/}" \
  "The printer port IP_127.0.0.9 could not be created. Check the address, or try again as an administrator."
sleep 1
check "the wizard stays open after the error" "$(kill -0 $wizard 2>/dev/null && echo open)" open
check "Devices and Printers did not open" "$(cat "$package/tools.log" 2>/dev/null | grep -c '^control')" 0
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter click Cancel
if wait_gone $wizard 30; then
  wait $wizard
  check "the wizard ends on Cancel" $? 0
else
  check "the wizard ends on Cancel" running ended
fi

# The elevated run that a wizard without administrator rights starts: no
# window, the outcome as exit code; arguments it cannot trust change nothing.
elevated_run() {
  (cd "$package" && "$WINE_RUN" "$package/portwizard.exe" "$@")
}
elevated_run -network-printer-address:127.0.0.9 "-network-printer-model:Pravik LX20"
check "the elevated run reports the failed port" $? $((0x51))
set_drv_language ""
for arguments in "-network-printer-address:127.0.0.9|-network-printer-model:Pravik LX99" \
  "-network-printer-address:127.0.0.9 &calc|-network-printer-model:Pravik LX20" \
  "-network-printer-address:127.0.0.9|-network-printer-model:Pravik LX20|-language:english"; do
  IFS='|' read -r -a args <<<"$arguments"
  elevated_run "${args[@]}"
  check "the elevated run refuses: $arguments" $? $((0x50))
done
check "a refused elevated run stores no language" \
  "$("$WINE_RUN" reg query 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language 2>/dev/null | grep -c drv_language)" 0

# 2 and 3. A device tool that sleeps for ever, and ~temp.bat taken in the
# temporary folder by a file and a folder.
temp=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Temp
mkdir -p "$temp"
rm -rf "$temp/~temp.bat" "$temp/~temp.bat.d"
echo "not ours" >"$temp/~temp.bat"
set_drv_language ""
: >"$package/devcon_hangs.txt"
: >"$package/tools.log"
started=$(date +%s)
(cd "$package" && exec "$WINE_RUN" "$package/portwizard.exe" -language:english) &
wizard=$!
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter shown 60
check "the window comes up though the device tool hangs" $? 0
check "the device tool was asked" "$(($(tr -d '\r' <"$package/tools.log" | grep -c "	status USBPRINT") >= 1))" 1
# Every device tool run is awaited while the window answers: messages sent
# to it for 15 s, each answered within 1 s, while every run hangs to its limit.
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter answers 15
check "the window answers while the device tool hangs" $? 0
check "the language is stored past a file named ~temp.bat" \
  "$("$WINE_RUN" reg query 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language 2>/dev/null | tr -d '\r' | grep -o 'english')" \
  english
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter click Cancel
if wait_gone $wizard 30; then
  wait $wizard
  check "Cancel ends the wizard while the tool hangs" $? 0
else
  check "Cancel ends the wizard while the tool hangs" running ended
fi
check "it ended within a few device tool limits" "$(($(date +%s) - started <= 55))" 1
check "the file named ~temp.bat is untouched" "$(tr -d '\r' <"$temp/~temp.bat")" "not ours"

rm -f "$temp/~temp.bat" "$package/devcon_hangs.txt"
mkdir "$temp/~temp.bat"
set_drv_language ""
(cd "$package" && exec "$WINE_RUN" "$package/portwizard.exe" -language:english_folder) &
wizard=$!
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter shown 60
check "the language is stored past a folder named ~temp.bat" \
  "$("$WINE_RUN" reg query 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language 2>/dev/null | tr -d '\r' |
    grep -o 'english_folder')" english_folder
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter click Cancel
wait_gone $wizard 30
rmdir "$temp/~temp.bat"
set_drv_language ""

# The recorder in place of control.exe does record: the check above could fail.
"$WINE_RUN" 'C:\windows\system32\control.exe' printers
check "the Devices and Printers recorder works" "$(tr -d '\r' <"$package/tools.log" | grep -c '^control')" 1
finish
