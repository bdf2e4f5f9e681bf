#!/usr/bin/env bash
# No DLL is loaded from the program's folder: look-alike WINSPOOL.DRV,
# MSIMG32.dll and IPHLPAPI.DLL beside the programs that run as administrator
# (packsetup, packpurge, and the wizard's elevated network run), set
# native-then-builtin so that Wine searches as Windows does, must never be
# loaded (WINEDEBUG=+loaddll names every DLL loaded and where from). Inside a
# private network namespace (scripts/netns-run), as the wizard runs there.
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "planted_dlls_e2e: run me through scripts/netns-run" >&2; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"
. "$E2E_ROOT/scripts/wine-env.sh"
pravik_wine_use "$PRAVIK_WINE_ARCH"

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
planted="WINSPOOL.DRV MSIMG32.dll IPHLPAPI.DLL"
for name in $planted; do cp "$BIN/planted_dll.dll" "$package/$name"; done
export WINEDLLOVERRIDES="mscoree,mshtml=;winspool.drv,msimg32,iphlpapi=n,b"

# run PROGRAM ARGS...: runs it from the package folder with the loader
# traced: its exit code in $rc, the planted names it loaded from the package
# folder in $loaded (one per line), and whether the trace came at all.
run() {
  (cd "$package" && WINEDEBUG=+loaddll timeout 120 "$WINE_RUN" "$package/$1" "${@:2}") \
    >"$E2E_TMP/out.txt" 2>"$E2E_TMP/trace.txt"
  rc=$?
  traced=$(grep -q 'trace:loaddll' "$E2E_TMP/trace.txt" && echo yes)
  loaded=$(grep 'trace:loaddll' "$E2E_TMP/trace.txt" | grep -iF "$(basename "$package")\\" |
    grep -ioE 'winspool\.drv|msimg32\.dll|iphlpapi\.dll' | sort -u)
}

# The trace does show a planted DLL where one is loaded: a program that
# imports winspool.drv at load time.
cp "$BIN/winspool_importer.exe" "$package/"
run winspool_importer.exe
check "control: the look-alike is loaded for a load-time import" "$traced/$loaded" "yes/WINSPOOL.DRV"
rm "$package/winspool_importer.exe"

# Each run twice: as on a system with SetDefaultDllDirectories, and in the
# way of one without it (Windows 7 without its loader update), where the
# programs load their delay-loaded DLLs by full path first.
for way in "" 1; do
  export PRAVIK_FORCE_DLL_FALLBACK=$way
  said=${way:+" (no SetDefaultDllDirectories)"}
  run packpurge.exe
  check "packpurge$said: no DLL from its folder" "$traced/$loaded" "yes/"
  check "packpurge$said: it ran" "$rc" 0
  run packsetup.exe /quiet -language:English
  check "packsetup$said: no DLL from its folder" "$traced/$loaded" "yes/"
  check "packsetup$said: it ran" "$rc" 0
  run portwizard.exe -network-printer-address:127.0.0.9 "-network-printer-model:Pravik LX20"
  check "the wizard's elevated run$said: no DLL from its folder" "$traced/$loaded" "yes/"
  check "the wizard's elevated run$said: it ran to its outcome" "$rc" $((0x51))
done
finish
