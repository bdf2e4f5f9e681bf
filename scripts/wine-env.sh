# Sourced by the Wine wrappers. One private prefix per Windows architecture and
# graphics driver, build/wine/<win32|win64>/<null|x11>, created on first use,
# quiet, with the null graphics driver unless PRAVIK_WINE_X11=1. The loader of
# each architecture is named here: Debian's wine script picks the 32-bit one
# whenever it is installed, even on a machine that cannot execute it.
#   PRAVIK_WINE_ARCH   win32 or win64 (wine-run reads it off the program file)
#   PRAVIK_WIN64_ONLY=1  treat this machine as one that cannot execute 32-bit code
#   PRAVIK_LOCALE      locale for the run (zh_CN.UTF-8, en_US.UTF-8, de_DE.UTF-8)
#   PRAVIK_WINE_X11=1  use the X11 driver on $DISPLAY (screenshots)
_pravik_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko prompts: nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset LC_ALL LANGUAGE
export LANG="${PRAVIK_LOCALE:-en_US.UTF-8}"

pravik_loader() {
  case $1 in
    win32) echo /usr/lib/wine/wine ;;
    win64) echo /usr/lib/wine/wine64 ;;
    *) return 1 ;;
  esac
}

# pravik_arch_runs ARCH: whether this machine runs ARCH's programs under Wine;
# when not, PRAVIK_WHY says why.
pravik_arch_runs() {
  local loader out
  PRAVIK_WHY=
  if [ "$1" = win32 ] && [ "${PRAVIK_WIN64_ONLY:-0}" = 1 ]; then
    PRAVIK_WHY="PRAVIK_WIN64_ONLY=1 is set"
    return 1
  fi
  loader=$(pravik_loader "$1") || { PRAVIK_WHY="no such architecture: $1"; return 1; }
  if [ ! -x "$loader" ]; then
    PRAVIK_WHY="$loader is not installed"
    return 1
  fi
  # The loader is an ELF of its own architecture: the kernel's refusal
  # ("Exec format error") is the answer.
  if ! out=$("$loader" --version 2>&1); then
    PRAVIK_WHY="$loader does not start: $(echo "$out" | tail -n 1)"
    return 1
  fi
}

# The architecture for programs named by build rather than by file: the
# 32-bit one, which the suite is, where it runs.
pravik_default_arch() {
  if pravik_arch_runs win32; then echo win32; else echo win64; fi
}

# pravik_pe_arch FILE: win32 or win64 from the machine field of a PE file.
pravik_pe_arch() {
  local offset machine
  [ -f "$1" ] && [ "$(head -c 2 "$1" 2>/dev/null)" = MZ ] || return 1
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' ')
  case $machine in
    014c) echo win32 ;;
    8664) echo win64 ;;
    *) return 1 ;;
  esac
}

# pravik_win_bin ARCH: the folder the Windows build of ARCH writes its programs to.
pravik_win_bin() {
  case $1 in
    win32) echo "$_pravik_root/build/win/bin" ;;
    win64) echo "$_pravik_root/build/win64/bin" ;;
  esac
}

# pravik_wine_use ARCH: points WINEPREFIX and WINELOADER at ARCH's prefix and loader.
pravik_wine_use() {
  local kind=null
  [ "${PRAVIK_WINE_X11:-0}" = 1 ] && kind=x11
  export PRAVIK_WINE_ARCH=$1 WINEARCH=$1
  export WINELOADER
  WINELOADER=$(pravik_loader "$1") || { echo "wine: no such architecture: $1" >&2; return 1; }
  export WINEPREFIX="${PRAVIK_WINE_ROOT:-$_pravik_root/build/wine}/$1/$kind"
}

# pravik_wine ARGS...: Wine's loader of the chosen architecture.
pravik_wine() { "$WINELOADER" "$@"; }

pravik_wine_prefix() {
  [ -f "$WINEPREFIX/.pravik-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.pravik-ready" ]; then
      LANG=en_US.UTF-8 env -u DISPLAY "$WINELOADER" wineboot -i >/dev/null 2>&1 || true
      if [ "${PRAVIK_WINE_X11:-0}" = 1 ]; then
        # No window manager under Xvfb: Wine draws the frames itself.
        env -u DISPLAY "$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      else
        "$WINELOADER" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      fi
      wineserver -w
      touch "$WINEPREFIX/.pravik-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

pravik_wine_use "${PRAVIK_WINE_ARCH:-$(pravik_default_arch)}"
