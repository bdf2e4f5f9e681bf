#!/usr/bin/env bash
# A DLL or function of Windows that a program loads after its start and that
# is not there: each program names it (a box for the windowed ones, a line on
# standard error for the console ones and the quiet installer) and ends with
# its own code, 128 (tuneprofile 9), instead of crashing. Wine leaves a DLL
# out when WINEDLLOVERRIDES says "d"; a function is missing from a look-alike
# DLL put in the system folder. Inside a private network namespace
# (scripts/netns-run), as the wizard runs only there.
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "load_failure_e2e: run me through scripts/netns-run" >&2; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"
. "$E2E_ROOT/scripts/wine-env.sh"
pravik_wine_use "$PRAVIK_WINE_ARCH"

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
cp "$BIN/call_recorder.exe" "$package/"

# console OVERRIDES PROGRAM ARGS...: its exit code in $rc, standard error in $err.
console() {
  (cd "$package" && WINEDLLOVERRIDES="$1" timeout 120 "$WINE_RUN" "$package/$2" "${@:3}") \
    >"$E2E_TMP/out.txt" 2>"$E2E_TMP/err.txt"
  rc=$?
  err=$(tr -d '\r' <"$E2E_TMP/err.txt")
}
# windowed OVERRIDES PROGRAM ARGS...: the text of its box titled PROGRAM in
# $box (OK pressed), its exit code in $rc.
windowed() {
  (cd "$package" && WINEDLLOVERRIDES="$1" timeout 120 "$WINE_RUN" "$package/$2.exe" "${@:3}") &
  local started=$!
  box=$("$WINE_RUN" "$BIN/window_driver.exe" "$2" box 60 | tr -d '\r')
  wait "$started"
  rc=$?
}

missing="The Windows component winspool.drv could not be loaded (error 126). The program ends."
console "winspool.drv=d" packpurge.exe /quiet
check "packpurge: the DLL named on standard error" "$err" "packpurge: cannot load winspool.drv (error 126)"
check "packpurge: its code" "$rc" 128
check "packpurge: nothing removed" "$(grep -c '^delete' "$E2E_TMP/out.txt")" 0
console "winspool.drv=d" packsetup.exe /quiet -language:english
check "packsetup /quiet: the DLL named on standard error" "$err" "packsetup: cannot load winspool.drv (error 126)"
check "packsetup /quiet: its code" "$rc" 128
console "winspool.drv=d" tuneprofile.exe list
check "tuneprofile: the DLL named on standard error" "$err" "tuneprofile: cannot load winspool.drv (error 126)"
check "tuneprofile: its code" "$rc" 9
windowed "winspool.drv=d" packsetup -language:english
check "packsetup: the box names the DLL" "$box" "$missing"
check "packsetup: its code" "$rc" 128
windowed "winspool.drv=d" pickerbox
check "pickerbox: the box names the DLL" "$box" "$missing"
check "pickerbox: its code" "$rc" 128
windowed "shell32=d" tunedeck
check "tunedeck: the box names the DLL" "$box" \
  "The Windows component shell32.dll could not be loaded (error 126). The program ends."
check "tunedeck: its code" "$rc" 128
windowed "ws2_32=d" portwizard
check "portwizard: the box names the DLL" "$box" \
  "The Windows component ws2_32.dll could not be loaded (error 126). The program ends."
check "portwizard: its code" "$rc" 128

# A function missing from a DLL that is there: a look-alike winspool.drv
# in this namespace's own prefix, put back afterwards.
system=$WINEPREFIX/drive_c/windows/system32
cp "$system/winspool.drv" "$E2E_TMP/winspool.drv.saved"
trap 'cp "$E2E_TMP/winspool.drv.saved" "$system/winspool.drv"; rm -rf "$E2E_TMP"' EXIT
cp "$BIN/planted_dll.dll" "$system/winspool.drv"
console "winspool.drv=n" packpurge.exe /quiet
check "packpurge: the missing function named" "$err" "packpurge: cannot find EnumPrintersW in winspool.drv (error 127)"
check "packpurge: its code for a function" "$rc" 128
cp "$E2E_TMP/winspool.drv.saved" "$system/winspool.drv"

# The wizard's elevated run names a packsetup that ended so: its code in the
# outcome's second byte, as for any failed installation.
cp "$BIN/call_recorder.exe" "$package/packsetup.exe"
echo 128 >"$package/packsetup_exit.txt"
printf '@"%s" -install-driver -install-usb\r\n@echo %%errorlevel%%\r\n' "$(winpath "$package/portwizard.exe")" \
  >"$E2E_TMP/run.bat"
code=$(cd "$package" && "$WINE_RUN" cmd /c "$(winpath "$E2E_TMP/run.bat")" | tr -d '\r' | tail -n 1)
check "the elevated run reports packsetup's 128" "$(printf '0x%x' "$code")" 0x18055
finish
