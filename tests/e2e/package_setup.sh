#!/usr/bin/env bash
# The installer and the remover run for real in the sample package laid out
# as `make package` lays it out, with the stand-ins for devcon, dpinst and
# certutil, in a Wine prefix of their own: its Spooler service is stopped at
# each start, and its driver store ("inf" folder) holds only what these runs
# put there.
set -u
. "$(dirname "$0")/lib.sh"

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
pkg_win=$(winpath "$package")
log=$package/tools.log

export PRAVIK_WINE_ROOT=$E2E_TMP/wine
prefix=$(. "$E2E_ROOT/scripts/wine-env.sh" && echo "$WINEPREFIX")
stop_session() { WINEPREFIX=$prefix timeout 60 wineserver -w 2>/dev/null; }
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; rm -rf "$E2E_TMP"' EXIT
"$WINE_RUN" --prepare
system32=$prefix/drive_c/windows/system32
inf_folder=$prefix/drive_c/windows/inf
# The certutil the installer runs is the system's, by its full path: the
# stand-in takes its place in this prefix and logs beside the package's tools.
cp "$BIN/certutil.exe" "$system32/certutil.exe"
export WINEDLLOVERRIDES="mscoree,mshtml=;certutil.exe=n"
export PRAVIK_TOOLS_LOG="$pkg_win\\tools.log"

# Runs from here, so that the tools' working folder is known.
cd "$E2E_TMP" || exit 1
here=$(winpath "$E2E_TMP")
arch=x32
[ "$PRAVIK_WINE_ARCH" = win64 ] && arch=x64

# run PROGRAM ARGS...: runs it with a stopped spooler (a fresh session);
# standard output in $out, standard error in $err, the exit code in $rc, the
# tools' calls in $calls. RUN_LIMIT, in seconds, ends a run that waits for
# somebody (then $rc is 124).
run() {
  stop_session
  rm -f "$log"
  timeout "${RUN_LIMIT:-300}" "$WINE_RUN" "$package/$1" "${@:2}" >"$E2E_TMP/out.txt" 2>"$E2E_TMP/err.txt"
  rc=$?
  out=$(tr -d '\r' <"$E2E_TMP/out.txt")
  err=$(tr -d '\r' <"$E2E_TMP/err.txt" | grep -v '^[0-9a-f]*:\(fixme\|err\|warn\):')
  calls=$(tr -d '\r' <"$log" 2>/dev/null)
}
published() { (cd "$inf_folder" && ls oem*.inf 2>/dev/null | tr '\n' ' '); }

certutil_call="certutil.exe	$pkg_win	-addstore root pravik_test.crt
certutil.exe	$pkg_win	-addstore TrustedPublisher pravik_test.crt"
# The package's signer (made by package.sh), its own root.
trusted="add certificate:root pravik_test.crt
add certificate:TrustedPublisher pravik_test.crt"
dpinst_call="dpinst_$arch.exe	$here	/SW /LM /F /SA /PATH \"$pkg_win\\driver\""
dp_enum_call="devcon_$arch.exe	$here	dp_enum"
rescan_call="devcon_$arch.exe	$here	rescan"

# Both ask for administrator rights in their manifests.
for program in packsetup packpurge; do
  check "$program: manifest" "$(grep -c 'level="requireAdministrator"' "$package/$program.exe")" 1
done

# A request for help prints the usage and changes nothing; an argument that
# is no switch prints it on standard error, changes nothing and ends with 87.
for program in packsetup packpurge; do
  for help in /? -? /help -h --help; do
    run $program.exe "$help"
    check "$program $help: exit code" "$rc" 0
    check "$program $help: the usage" "$(echo "$out" | head -n 1)" "usage: $program [/quiet]$([ $program = packsetup ] && echo ' [-language:english]')"
    check "$program $help: the exit codes" "$(echo "$out" | grep -c '^  87 ')" 1
    check "$program $help: no tool ran" "$calls" ""
  done
  for bad in /bogus -quiet /s; do
    run $program.exe "$bad"
    check "$program $bad: exit code" "$rc" 87
    check "$program $bad: says so" "$(echo "$err" | head -n 1)" "$program: unknown argument $bad"
    check "$program $bad: the usage on standard error" "$(echo "$err" | grep -c "^usage: $program")" 1
    check "$program $bad: nothing on standard output" "$out" ""
    check "$program $bad: no tool ran" "$calls" ""
  done
done

# A first installation, unattended: nothing of an earlier one is found, and
# no driver of the package is installed, so none is announced as removed.
run packsetup.exe /quiet
check "packsetup /quiet: exit code" "$rc" 0
check "packsetup /quiet: output" "$out" "Start Service Spooler...
Printers:0
Oems:0
Driver Installing...
$trusted
dpinst.exe r=1"
check "packsetup /quiet: no error" "$err" ""
check "packsetup /quiet: tools in order" "$calls" "$dp_enum_call
$certutil_call
$dpinst_call
$rescan_call"
check "packsetup /quiet: the package is in the driver store" "$(published)" "oem0.inf "

# With its window (no display here: Wine's null driver), over the first
# installation: the earlier package is found and replaced.
run packsetup.exe
check "packsetup: exit code" "$rc" 0
check "packsetup: output" "$out" "Printers:0
Oems:1
Oem:oem0.inf
delete inf package:oem0.inf
$trusted
dpinst.exe r=1"
check "packsetup: tools in order" "$calls" "$dp_enum_call
$certutil_call
$dpinst_call
$rescan_call"
check "packsetup: one copy in the driver store" "$(published)" "oem0.inf "

# On a Chinese system the progress lines are Chinese, in its code page (936).
PRAVIK_LOCALE=zh_CN.UTF-8 run packsetup.exe /quiet
check "packsetup /quiet, Chinese: exit code" "$rc" 0
check "packsetup /quiet, Chinese: progress lines" "$(echo "$out" | iconv -f GBK -t UTF-8 | grep -v "[:=]")" "开启打印服务...
正在安装驱动..."

# A package without its installer tool, or without the driver's INF: nothing
# is removed or run, the driver store keeps the earlier package, and the run
# says why, once, on standard error, and ends with 2; /q is /quiet, and no
# box waits for anybody.
for missing in "dpinst_$arch.exe" "driver/pravik.inf"; do
  mv "$package/$missing" "$E2E_TMP/aside"
  if [ "$missing" = "driver/pravik.inf" ]; then
    reason="No INF file in driver\\, nothing was changed"
  else
    reason="$missing is missing, nothing was changed"
  fi
  RUN_LIMIT=60 run packsetup.exe /q -language:English
  check "without $missing: exit code" "$rc" 2
  check "without $missing: output" "$out" ""
  check "without $missing: the error" "$err" "$reason"
  check "without $missing: no tool ran" "$calls" ""
  check "without $missing: the driver store is unchanged" "$(published)" "oem0.inf "
  mv "$E2E_TMP/aside" "$package/$missing"
done

# The package installer's exit code is a bit field: 0x80010000 is a failed
# package, reported, and the run still completes; 0x40000001 is one package
# installed and a restart asked for (which adds 16) and 2 is two packages
# installed, both successes. The last leaves the package in the store.
# answer: the installer's code, packsetup's exit code, the code as printed.
for answer in "0x80010000 2 -2147418112" "0x40000001 16 1073741825" "2 0 2"; do
  read -r code expected printed <<<"$answer"
  echo "$code" >"$package/dpinst_exit.txt"
  run packsetup.exe /quiet -language:English
  check "dpinst $code: exit code" "$rc" "$expected"
  check "dpinst $code: the installer's line" "$(echo "$out" | grep '^dpinst.exe r=')" "dpinst.exe r=$printed"
  errors=$err
  if [ "$expected" = 2 ]; then
    check "dpinst $code: the error line" "$errors" "DPInst.exe error $code"
  else
    check "dpinst $code: no error line" "$errors" ""
  fi
  check "dpinst $code: the run goes on to the rescan" "$(echo "$calls" | tail -n 1)" "$rescan_call"
done
rm -f "$package/dpinst_exit.txt"

# Only the catalogue's signer is trusted: a certificate beside the program
# and one in a subfolder are named and skipped, and never reach certutil.
stray=$E2E_TMP/stray
mkdir -p "$stray"
(cd "$stray" && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out stray.crt -days 30 \
  -subj "/CN=Somebody else" 2>/dev/null)
cp "$stray/stray.crt" "$package/downloaded.crt"
cp "$stray/stray.crt" "$package/driver/below.crt"
run packsetup.exe /quiet -language:English
check "strays: exit code" "$rc" 0
check "strays: the certificate lines" "$(echo "$out" | grep -i certificate)" "skip certificate:downloaded.crt
skip certificate:driver\\below.crt
$trusted"
check "strays: certutil only for the signer" "$(echo "$calls" | grep '^certutil')" "$certutil_call"
rm -f "$package/downloaded.crt" "$package/driver/below.crt"

# A certificate certutil refuses is named, the next one is still added, the
# installation goes on, and the exit code adds 4.
printf 'pravik_test.crt\r\n' >"$package/certutil_refuse.txt"
run packsetup.exe /quiet -language:English
check "certutil refuses: exit code" "$rc" 4
check "certutil refuses: progress" "$(echo "$out" | grep -i "certif\|certutil")" "$trusted"
check "certutil refuses: named once for each store" "$err" "pravik_test.crt: certutil.exe refused it: 0x80070005
pravik_test.crt: certutil.exe refused it: 0x80070005"
check "certutil refuses: dpinst still runs" "$(echo "$calls" | grep -c '^dpinst')" 1
rm -f "$package/certutil_refuse.txt"

# Without its catalogue the package adds no certificate, says so, and the
# installation goes on.
mv "$package/driver/pravik.cat" "$E2E_TMP/aside.cat"
run packsetup.exe /quiet -language:English
check "no catalogue: exit code" "$rc" 0
check "no catalogue: the certificate lines" "$(echo "$out" | grep -i certificate)" "no signed catalogue, no certificate added:driver\\pravik.inf
skip certificate:pravik_test.crt"
check "no catalogue: no certutil" "$(echo "$calls" | grep -c '^certutil')" 0
mv "$E2E_TMP/aside.cat" "$package/driver/pravik.cat"

# One installer or remover at a time: while an installation waits for a
# slow dpinst, a second installer and a remover change nothing, say so and
# end with 32; the first one completes.
echo 8000 >"$package/dpinst_wait_ms.txt"
stop_session
rm -f "$log"
timeout 300 "$WINE_RUN" "$package/packsetup.exe" /quiet -language:English >"$E2E_TMP/first.txt" &
first=$!
for _ in $(seq 600); do grep -q '^dpinst' "$log" 2>/dev/null && break; sleep 0.1; done
busy="Another driver installer or remover is running; nothing was changed"
timeout 120 "$WINE_RUN" "$package/packsetup.exe" /quiet -language:English >"$E2E_TMP/second.txt" 2>"$E2E_TMP/second_err.txt"
check "a second packsetup: exit code" $? 32
check "a second packsetup: no progress" "$(tr -d '\r' <"$E2E_TMP/second.txt")" ""
check "a second packsetup: says so" "$(tr -d '\r' <"$E2E_TMP/second_err.txt" | grep -v ':fixme:')" "$busy"
timeout 120 "$WINE_RUN" "$package/packpurge.exe" >"$E2E_TMP/purge.txt" 2>"$E2E_TMP/purge_err.txt"
check "packpurge meanwhile: exit code" $? 32
check "packpurge meanwhile: says so" "$(tr -d '\r' <"$E2E_TMP/purge_err.txt" | grep -v ':fixme:')" "$busy"
wait $first
check "the first packsetup: exit code" $? 0
check "only the first one ran tools" "$(tr -d '\r' <"$log")" "$dp_enum_call
$certutil_call
$dpinst_call
$rescan_call"
check "the package stays in the driver store" "$(published)" "oem0.inf "
rm -f "$package/dpinst_wait_ms.txt"

# A machine with many driver packages: some 300 KB of dp_enum output, the
# provider's package last. It is read whole, and found.
for i in $(seq 1 2400); do printf 'package oem%d.inf|Other Vendor %d|Printers\r\n' $((i + 100)) "$i"; done \
  >"$package/devcon_state.txt"
printf 'package oem2600.inf|Selmar|Printers\r\n' >>"$package/devcon_state.txt"
run packsetup.exe /quiet -language:English
check "300 KB of dp_enum: exit code" "$rc" 0
check "300 KB of dp_enum: the last package is found" "$(echo "$out" | grep '^Oem')" "Oems:2
Oem:oem2600.inf
Oem:oem0.inf"
rm -f "$package/devcon_state.txt"

# The remover, twice: the second run finds no package of the provider.
# Wine's spooler keeps no paper form and no driver of the package, so none
# is announced as removed.
# The remover is a console program: the tools it runs hidden share its
# console, so devcon's own lines follow its lines.
rescan_lines="Scanning for new hardware.
Scanning completed."
run packpurge.exe
check "packpurge: exit code" "$rc" 0
check "packpurge: output" "$out" "Start Service Spooler...
delete inf package:oem0.inf
$rescan_lines"
check "packpurge: no error" "$err" ""
check "packpurge: tools in order" "$calls" "$dp_enum_call
$rescan_call"
check "packpurge: the driver store is empty" "$(published)" ""
run packpurge.exe
check "packpurge again: exit code" "$rc" 0
check "packpurge again: output" "$out" "Start Service Spooler...
$rescan_lines"
check "packpurge again: no error" "$err" ""

finish
