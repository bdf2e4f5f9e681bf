#!/usr/bin/env bash
# The wizard's elevated run, end to end, inside a private network namespace
# (scripts/netns-run): what one Install of a standard user asks of it, run
# as the wizard starts it. The installer, the device tool and the script
# host are stand-ins that record their calls in tools.log; the language
# setting is read back from the registry. The exit code is read whole, as
# cmd reads it (Wine hands its caller 1 for a code past 255).
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "wizard_elevated_e2e: run me through scripts/netns-run" >&2; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"
. "$E2E_ROOT/scripts/wine-env.sh"
pravik_wine_use "$PRAVIK_WINE_ARCH"

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
cp "$BIN/call_recorder.exe" "$package/packsetup.exe"
export PRAVIK_TOOLS_LOG
PRAVIK_TOOLS_LOG=$(winpath "$package/tools.log")
devcon=devcon_$([ "$PRAVIK_WINE_ARCH" = win64 ] && echo x64 || echo x32).exe

# The script host: a recorder in place of the system's cscript.exe, in this
# namespace's own prefix, put back afterwards.
system=$WINEPREFIX/drive_c/windows/system32
cp "$system/cscript.exe" "$E2E_TMP/cscript.exe.saved"
cp "$BIN/call_recorder.exe" "$system/cscript.exe"
trap 'cp "$E2E_TMP/cscript.exe.saved" "$system/cscript.exe"; rm -rf "$E2E_TMP"' EXIT
export WINEDLLOVERRIDES="cscript.exe=n"

# elevated_run 'ARGUMENTS': the run's exit code in hexadecimal.
elevated_run() {
  printf '@"%s" %s\r\n@echo %%errorlevel%%\r\n' "$(winpath "$package/portwizard.exe")" "$1" >"$E2E_TMP/run.bat"
  local code
  code=$(cd "$package" && "$WINE_RUN" cmd /c "$(winpath "$E2E_TMP/run.bat")" | tr -d '\r' | tail -n 1)
  printf '0x%x' "$code"
}
calls() { tr -d '\r' <"$package/tools.log" | cut -f1,3; }
stored_language() {
  "$WINE_RUN" reg query 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_SZ *//p'
}

# 1. A USB Install: the language first, then the installer, the rescan and
# the restart, each once.
set_drv_language ""
: >"$package/tools.log"
check "the USB steps are done, packsetup's 0 named" "$(elevated_run '-store-language:english -install-driver -install-usb')" \
  0x10000
check "the USB steps' calls" "$(calls)" \
  "$(printf 'packsetup.exe\t\n%s\trescan\n%s\trestart *class_07*' "$devcon" "$devcon")"
check "the installer runs in the package folder" "$(tr -d '\r' <"$package/tools.log" | grep '^packsetup' | cut -f2 |
  sed 's/\\$//')" "$(winpath "$package")"
check "the language is stored before the installer" "$(stored_language)" english

# 2. The installer fails (2): nothing after it; the outcome names it.
echo 2 >"$package/packsetup_exit.txt"
: >"$package/tools.log"
check "a failed installer ends the steps, its 2 named" "$(elevated_run '-install-driver -install-usb')" 0x10255
check "no device tool after a failed installer" "$(calls)" "$(printf 'packsetup.exe\t')"
rm "$package/packsetup_exit.txt"

# 3. A network printer, with a prnport.vbs planted in the working folder:
# Wine has no TCP/IP port monitor and no system copy of the script, so the
# port fails, and the planted script is never run.
echo "WScript.Quit 0" >"$package/prnport.vbs"
: >"$package/tools.log"
check "the network steps report the failed port" \
  "$(elevated_run '-install-driver -network-printer-address:127.0.0.9 "-network-printer-model:Pravik LX20"')" 0x10051
check "the installer ran, no script host" "$(calls)" "$(printf 'packsetup.exe\t')"

# 4. A package folder the elevated run cannot read (as a user's mapped drive
# is to an administrator): said so by its outcome, nothing run.
mkdir "$E2E_TMP/bare"
cp "$package/portwizard.exe" "$E2E_TMP/bare/"
: >"$package/tools.log"
(cd "$E2E_TMP/bare" && "$WINE_RUN" "$E2E_TMP/bare/portwizard.exe" -install-driver -install-usb)
check "an unreadable package folder is told" $? $((0x57))
check "a request without an installation is refused" "$(elevated_run '-store-language:english -install-driver')" 0x50
check "nothing runs from an unreadable folder" "$(calls)" ""

# 5. The steps hold the package lock: a remover started while they wait on a
# slow device tool refuses (32, its line), and the steps go on to their end;
# a remover that waits on its slow device tool makes the elevated run refuse
# (0x59) before it runs anything.
cp "$BIN/call_recorder.exe" "$package/$devcon"
echo 4000 >"$package/${devcon%.exe}_wait_ms.txt"
# until_called TOOL: waits (at most 60 s) until TOOL's call is in tools.log.
until_called() {
  for _ in $(seq 600); do
    grep -q "^$1" "$package/tools.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
: >"$package/tools.log"
elevated_run '-install-usb' >"$E2E_TMP/code.txt" &
steps=$!
until_called "$devcon"
check "the device tool is waited on" $? 0
(cd "$package" && "$WINE_RUN" "$package/packpurge.exe" /quiet) 2>"$E2E_TMP/purge.txt"
check "a remover beside the steps refuses" $? 32
check "and says why" "$(tr -d '\r' <"$E2E_TMP/purge.txt" | grep -c 'running')" 1
wait "$steps"
check "the steps end as done" "$(cat "$E2E_TMP/code.txt")" 0x0
: >"$package/tools.log"
(cd "$package" && "$WINE_RUN" "$package/packpurge.exe" /quiet) >/dev/null &
purge=$!
until_called "$devcon"
check "the remover's device tool is waited on" $? 0
check "the steps refuse beside a remover" "$(elevated_run '-install-usb')" 0x59
wait "$purge"
check "nothing but the remover's device tool ran" "$(calls | cut -f1 | sort -u)" "$devcon"
rm "$package/${devcon%.exe}_wait_ms.txt"
cp "$BIN/$devcon" "$package/$devcon"

# The recorder in place of cscript.exe does record: the check above could fail.
"$WINE_RUN" 'C:\windows\system32\cscript.exe' check.vbs
check "the script host recorder works" "$(calls | grep -c '^cscript')" 1
finish
