#!/usr/bin/env bash
# The build's Windows Installer package under Wine's own msiexec, in a 64-bit
# prefix of its own (the 32-bit package as on 64-bit Windows, under Program
# Files (x86)), with the stand-ins for devcon, dpinst and certutil recording
# their calls: an installation with LANGUAGE, a repair, an upgrade by a
# newer package and the older one's refusal, a removal refused while another
# installer runs, a removal, a LANGUAGE refused, a dpinst that fails and one
# that asks for a restart. A shell sees msiexec's exit code as its low byte: 1603
# as 67, 3010 as 194.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
if ! pravik_arch_runs win64; then
  echo "skipped: no 64-bit Wine to play 64-bit Windows ($PRAVIK_WHY)"
  exit 77
fi
. "$root/tests/e2e/lib.sh"
if [ "$PRAVIK_WINE_ARCH" = win32 ] && ! pravik_arch_runs win32; then
  echo "skipped: the 32-bit programs cannot run on this machine ($PRAVIK_WHY)"
  exit 77
fi
if [ "$PRAVIK_WINE_ARCH" = win32 ]; then
  arch=x86 folder="Program Files (x86)" wow=Wow6432Node\\ system=syswow64
else
  arch=x64 folder="Program Files" wow= system=system32
fi
export PRAVIK_WINE_ARCH=win64 PRAVIK_WINE_ROOT=$E2E_TMP/wine
prefix=$(. "$root/scripts/wine-env.sh" && echo "$WINEPREFIX")
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; rm -rf "$E2E_TMP"' EXIT
"$WINE_RUN" --prepare

package=$E2E_TMP/package
bash "$root/scripts/package.sh" "$BIN" "$package" >/dev/null || { echo "FAIL: package.sh"; exit 1; }
msi=$(winpath "$package/PravikPrinterUtilities-$arch.msi")
version=$(msiinfo export "$package/PravikPrinterUtilities-$arch.msi" Property | tr -d '\r' |
  awk -F'\t' '$1 == "ProductVersion" { print $2 }')
IFS=. read -r major minor build _ <<<"$version"
newer_version=$major.$minor.$((build + 1)).0
bash "$root/scripts/build-msi.sh" "$package" "$BIN/pravik_msi_actions.dll" "$E2E_TMP/newer.msi" "$newer_version"
newer=$(winpath "$E2E_TMP/newer.msi")

# The installer runs the system's certutil by its full path: the stand-in of
# the build's processor takes its place in the folder that processor sees.
cp "$BIN/certutil.exe" "$prefix/drive_c/windows/$system/certutil.exe"
export WINEDLLOVERRIDES="mscoree,mshtml=;certutil.exe=n"
log=$E2E_TMP/tools.log
export PRAVIK_TOOLS_LOG
PRAVIK_TOOLS_LOG=$(winpath "$log")
installed=$prefix/drive_c/$folder/Pravik
installed_win="C:\\$folder\\Pravik"
inf_folder=$prefix/drive_c/windows/inf
cd "$E2E_TMP" || exit 1
here=$(winpath "$E2E_TMP")

# msiexec ARGS...: unattended as deployment tools run it, its exit code in
# $rc, its log in $out (/l*v), the tools' calls in $calls.
msiexec() {
  rm -f "$log" "$E2E_TMP/msi.log"
  timeout 300 "$WINE_RUN" msiexec "$@" /qn /norestart /l*v "$(winpath "$E2E_TMP/msi.log")"
  rc=$?
  echo "$(date -u +%T) msiexec $1 ${2##*\\} ${3:-}: $rc"
  out=$(tr -d '\r' <"$E2E_TMP/msi.log" 2>/dev/null)
  calls=$(tr -d '\r' 2>/dev/null <"$log")
}
files() { (cd "$1" 2>/dev/null && find . -type f ! -name '*.msi' ! -name 'dpinst_*.txt' | LC_ALL=C sort | tr '\n' ' '); }
published() { (cd "$inf_folder" && ls oem*.inf 2>/dev/null | tr '\n' ' '); }
# The installed programs' list: each entry's name and version.
entries() {
  "$WINE_RUN" reg query "HKLM\\SOFTWARE\\${wow}Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null |
    tr -d '\r' | awk '$1 == "DisplayName" { $1 = $2 = ""; name = substr($0, 3) }
      $1 == "DisplayVersion" && name != "" { print name " " $3; name = "" }' | grep Pravik
}
shortcuts() { find "$prefix/drive_c" -path '*/Pravik Printer Utilities/*.lnk' -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }
packsetup_lines() { echo "$out" | sed -n 's/^Pravik: packsetup\(\.exe\)\{0,1\}:\{0,1\} //p'; }

setup_calls="devcon_x64.exe	$here	dp_enum
certutil.exe	$installed_win	-addstore root pravik_test.crt
certutil.exe	$installed_win	-addstore TrustedPublisher pravik_test.crt
dpinst_x64.exe	$here	/SW /LM /F /SA /PATH \"$installed_win\\driver\"
devcon_x64.exe	$here	rescan"
purge_calls="devcon_x64.exe	$here	dp_enum
devcon_x64.exe	$here	rescan"
package_files=$(files "$package")

# A first installation with the language: the whole folder under Program
# Files, the installer's sequence with the signer's certificate only, its
# lines and code in the log, the language stored where the 64-bit driver
# reads it, the shortcuts, one entry.
msiexec /i "$msi" LANGUAGE=English
check "install: exit code" "$rc" 0
check "install: the folder" "$(files "$installed")" "$package_files"
check "install: the installer's sequence" "$calls" "$setup_calls"
check "install: its command in the log" \
  "$(echo "$out" | grep -cxF "Pravik: running \"$installed_win\\packsetup.exe\" /quiet -language:english")" 1
check "install: its lines and code in the log" "$(packsetup_lines | grep -E '^(add certificate|dpinst|ended)')" \
  "add certificate:root pravik_test.crt
add certificate:TrustedPublisher pravik_test.crt
dpinst.exe r=1
ended with 0"
check "install: the language stored" \
  "$("$WINE_RUN" reg query 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language 2>/dev/null | tr -d '\r' | awk '$1 == "drv_language" { print $2, $3 }')" \
  "REG_SZ english"
check "install: the shortcuts" "$(shortcuts)" "Printer chooser.lnk Printer install wizard.lnk "
check "install: one entry" "$(entries)" "Pravik Printer Utilities $version"
check "install: the package in the driver store" "$(published)" "oem0.inf "

# A repair puts the files back, and leaves the driver alone: its installer
# would remove every printer of the package.
rm "$installed/tunedeck.exe"
msiexec /i "$msi" REINSTALL=ALL REINSTALLMODE=amus
check "repair: exit code" "$rc" 0
check "repair: the folder" "$(files "$installed")" "$package_files"
check "repair: no tool ran" "$calls" ""

# A newer package replaces it in one run: one entry, the newer version, the
# folder whole, the driver installed again by its installer. (Wine's
# installer does not tell the older package's removal that it is an
# upgrade's, so the older one's remover runs first there; Windows skips it.)
msiexec /i "$newer"
check "upgrade: exit code" "$rc" 0
check "upgrade: one entry, the newer version" "$(entries)" "Pravik Printer Utilities $newer_version"
check "upgrade: the folder" "$(files "$installed")" "$package_files"
check "upgrade: the installer's sequence last" "$(echo "$calls" | tail -n 5)" "$setup_calls"
check "upgrade: the package in the driver store" "$(published)" "oem0.inf "

# The older package now refuses, and changes nothing.
msiexec /i "$msi"
check "older over newer: exit code 1603" "$rc" 67
check "older over newer: refused by its launch condition" \
  "$(echo "$out" | grep -c 'Action ended .*: LaunchConditions. Return value 0.')" 1
check "older over newer: no tool ran" "$calls" ""
check "older over newer: the newer one stays" "$(entries)" "Pravik Printer Utilities $newer_version"

# A removal refused: while another installer runs (its dpinst slow), the
# remover changes nothing, so the removal fails with its own message and
# keeps every file, and can be tried again (below). (Wine drops the entry in
# the installed programs' list there; Windows' rollback restores it.)
echo 5000 >"$installed/dpinst_wait_ms.txt"
rm -f "$log"
# Started as a 64-bit desk starts a program of either kind.
WINEPREFIX=$prefix WINEARCH=win64 timeout 120 "$(pravik_loader win64)" "$installed/packsetup.exe" /quiet \
  >/dev/null 2>&1 &
other=$!
for _ in $(seq 600); do grep -q '^dpinst' "$log" 2>/dev/null && break; sleep 0.1; done
msiexec /x "$newer"
check "removal while another installer runs: exit code 1603" "$rc" 67
check "removal while another installer runs: its message" "$(echo "$out" | grep -c '^Another printer driver installer or remover is running. Wait until it has ended, then remove the package again.$')" 1
check "removal while another installer runs: the remover's code in the log" \
  "$(echo "$out" | grep -c '^Pravik: packpurge.exe ended with 32: ')" 1
check "removal while another installer runs: every file kept" "$(files "$installed")" "$package_files"
wait $other
rm -f "$installed/dpinst_wait_ms.txt"

# The removal: the remover's sequence, no file, no shortcut, no entry, an
# empty driver store.
msiexec /x "$newer"
check "remove: exit code" "$rc" 0
check "remove: the remover's sequence" "$calls" "$purge_calls"
check "remove: no folder" "$(ls -d "$installed" 2>/dev/null)" ""
check "remove: no shortcut" "$(shortcuts)" ""
check "remove: no entry" "$(entries)" ""
check "remove: the driver store is empty" "$(published)" ""

# A LANGUAGE that is neither english nor chinese: refused before anything
# is installed.
msiexec /i "$msi" LANGUAGE=german
check "LANGUAGE=german: exit code 1603" "$rc" 67
check "LANGUAGE=german: says why" "$(echo "$out" | grep -c '^LANGUAGE must be english or chinese, not "german".$')" 1
check "LANGUAGE=german: no tool ran, nothing installed" "$calls$(ls -d "$installed" 2>/dev/null)$(entries)" ""

# A dpinst that fails: the installation fails with the installer's code and
# lines in the log, and no file of the package is left (the folder holds the
# stand-in's answer alone, put there before).
mkdir -p "$installed"
echo 0x80010000 >"$installed/dpinst_exit.txt"
msiexec /i "$msi"
check "dpinst fails: exit code 1603" "$rc" 67
check "dpinst fails: the installer's error and code" "$(packsetup_lines | grep -E '^(DPInst|ended)')" \
  "DPInst.exe error 0x80010000
ended with 2: dpinst or the driver's INF is missing, or dpinst did not start or reported a failed package"
check "dpinst fails: its message" "$(echo "$out" | grep -c "^The printer driver could not be installed: packsetup.exe ended with 2: ")" 1
check "dpinst fails: no file of the package" "$(ls -A "$installed")" "dpinst_exit.txt"
check "dpinst fails: no entry" "$(entries)" ""

# A dpinst that asks for a restart: installed, and msiexec asks for the
# restart (3010).
echo 0x40000001 >"$installed/dpinst_exit.txt"
msiexec /i "$msi"
check "restart: exit code 3010" "$rc" 194
check "restart: the installer's code" "$(packsetup_lines | grep '^ended')" "ended with 16: dpinst asks for a restart"
check "restart: installed" "$(entries)" "Pravik Printer Utilities $version"
check "restart: the folder" "$(files "$installed")" "$package_files"

finish
