# Sourced by the Wine wrappers: a private prefix under the build tree, created
# on first use, quiet, with the null graphics driver unless PRAVIK_WINE_X11=1.
#   PRAVIK_LOCALE  locale for the run (zh_CN.UTF-8, en_US.UTF-8, de_DE.UTF-8)
#   PRAVIK_WINE_X11=1  use the X11 driver on $DISPLAY (screenshots)
_pravik_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
_pravik_kind=null
[ "${PRAVIK_WINE_X11:-0}" = 1 ] && _pravik_kind=x11
export WINEPREFIX="${PRAVIK_WINE_ROOT:-$_pravik_root/build/wine}/$_pravik_kind"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko prompts: nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset LC_ALL LANGUAGE
export LANG="${PRAVIK_LOCALE:-en_US.UTF-8}"

pravik_wine_prefix() {
  [ -f "$WINEPREFIX/.pravik-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.pravik-ready" ]; then
      LANG=en_US.UTF-8 env -u DISPLAY wineboot -i >/dev/null 2>&1 || true
      if [ "$_pravik_kind" = null ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      else
        # No window manager under Xvfb: Wine draws the frames itself.
        env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      fi
      wineserver -w
      touch "$WINEPREFIX/.pravik-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}
