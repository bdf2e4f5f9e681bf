#!/usr/bin/env bash
# The 32-bit wizard and chooser on 64-bit Windows, inside a private network
# namespace (scripts/netns-run): in a 64-bit prefix, a recording stand-in as
# the machine's own (64-bit) rundll32.exe must receive their printui calls,
# the network printer's queue and the printer's preferences, and one as the
# 32-bit (SysWOW64) rundll32.exe none. Needs a machine that executes 32-bit
# code and both Windows builds; skipped (77), saying why, elsewhere.
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "printui_wow64_e2e: run me through scripts/netns-run" >&2; exit 1; }
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
if ! pravik_arch_runs win32; then
  echo "skipped: the 32-bit programs cannot run on this machine ($PRAVIK_WHY)"
  exit 77
fi
if ! pravik_arch_runs win64; then
  echo "skipped: no 64-bit Wine to play 64-bit Windows ($PRAVIK_WHY)"
  exit 77
fi
bin32=$(pravik_win_bin win32)
bin64=$(pravik_win_bin win64)
for file in "$bin32/portwizard.exe" "$bin32/pickerbox.exe" "$bin32/call_recorder.exe" "$bin64/call_recorder.exe"; do
  [ -f "$file" ] || { echo "skipped: $file is not built (make win win64)"; exit 77; }
done
BIN=$bin32
. "$root/tests/e2e/lib.sh"
# The 32-bit programs in the 64-bit prefix, as on 64-bit Windows.
pravik_wine_use win64
pravik_wine_prefix
run32() { "$WINELOADER" "$@"; }

package=$E2E_TMP/package
bash "$root/scripts/package.sh" "$bin32" "$package" >/dev/null
native=$WINEPREFIX/drive_c/windows/system32
wow=$WINEPREFIX/drive_c/windows/syswow64
for folder in "$native" "$wow"; do
  cp "$folder/rundll32.exe" "$folder/rundll32.exe.saved"
  rm -f "$folder/tools.log"
done
cp "$wow/cscript.exe" "$wow/cscript.exe.saved"
mkdir -p "$wow/Printing_Admin_Scripts/en-US"
echo "' the system's port script, played by the recorder as script host" >"$wow/Printing_Admin_Scripts/en-US/prnport.vbs"
printers='HKLM\System\CurrentControlSet\Control\Print\Printers'
restore() {
  for folder in "$native" "$wow"; do mv "$folder/rundll32.exe.saved" "$folder/rundll32.exe"; done
  mv "$wow/cscript.exe.saved" "$wow/cscript.exe"
  rm -rf "$wow/Printing_Admin_Scripts"
  run32 reg delete "$printers\\Pravik LX20 (wow64 test)" /f >/dev/null 2>&1
  rm -rf "$E2E_TMP"
}
trap restore EXIT
cp "$bin64/call_recorder.exe" "$native/rundll32.exe"
cp "$bin32/call_recorder.exe" "$wow/rundll32.exe"
# The port is made by the script host (Wine has no TCP/IP port monitor):
# the 32-bit one of the 32-bit program's system folder is fine for that.
cp "$bin32/call_recorder.exe" "$wow/cscript.exe"
export WINEDLLOVERRIDES="rundll32.exe=n;cscript.exe=n"
calls() { [ -f "$1/tools.log" ] && tr -d '\r' <"$1/tools.log" | grep '^rundll32' | cut -f3; }

# The wizard's elevated network run makes the port, then the queue.
(cd "$package" && run32 "$package/portwizard.exe" -network-printer-address:127.0.0.9 "-network-printer-model:Pravik LX20")
check "the port script ran" "$(tr -d '\r' <"$wow/tools.log" 2>/dev/null | grep -c '^cscript')" 1
check "the queue went to the native printui" "$(calls "$native")" \
  'printui.dll PrintUIEntry /q /if /b "Pravik LX20-127.0.0.9" /r "IP_127.0.0.9" /m "Pravik LX20"'

# The chooser opens the first printer's preferences.
run32 reg add "$printers\\Pravik LX20 (wow64 test)" /v Name /d "Pravik LX20 (wow64 test)" /f >/dev/null
run32 reg add "$printers\\Pravik LX20 (wow64 test)" /v Port /d "USB001" /f >/dev/null
run32 reg add "$printers\\Pravik LX20 (wow64 test)" /v 'Printer Driver' /d "Pravik LX20" /f >/dev/null
run32 reg add "$printers\\Pravik LX20 (wow64 test)" /v Attributes /t REG_DWORD /d 0 /f >/dev/null
(cd "$package" && PRAVIK_LOCALE=en_US.UTF-8 run32 "$package/pickerbox.exe") &
chooser=$!
run32 "$bin32/window_driver.exe" PrintConfig rows 1 60
run32 "$bin32/window_driver.exe" PrintConfig click OPEN
check "OPEN pressed" $? 0
for _ in $(seq 300); do kill -0 $chooser 2>/dev/null || break; sleep 0.1; done
check "the preferences went to the native printui" "$(calls "$native" | grep -c 'PrintUIEntry /e /n "Pravik LX20 (wow64 test)"')" 1
check "the 32-bit rundll32 received nothing" "$(calls "$wow")" ""
finish
