#!/usr/bin/env bash
# Screenshots of the installer's progress window from the sample package, in
# Chinese and in English (-language:English on the same Chinese system), in
# build/screenshots. The package installer stand-in takes a few seconds, so
# the window shows its installing line meanwhile. A Wine prefix of its own
# keeps the driver store of the shared one clean.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
export PRAVIK_WINE_X11=1
. "$root/scripts/screenshot-env.sh"
package=$work/package
bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null
echo 4000 >"$package/dpinst_wait_ms.txt"
export PRAVIK_WINE_ROOT=$work/wine
prefix=$(. "$root/scripts/wine-env.sh" && echo "$WINEPREFIX")
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; pravik_xvfb_stop; rm -rf "$work"' EXIT
"$root/scripts/wine-run" --prepare

# The window is centred on the screen: the shot is that middle, with a margin.
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
crop="$((372 + 40))x$((140 + 40))+$(((screen_w - 372) / 2 - 20))+$(((screen_h - 140) / 2 - 20))"

shoot() {  # shoot NAME ARGS...
  local name=$1
  shift
  rm -f "$package/tools.log"
  PRAVIK_LOCALE=zh_CN.UTF-8 "$root/scripts/wine-run" "$package/packsetup.exe" "$@" >/dev/null &
  local setup=$!
  for _ in $(seq 600); do grep -q '^dpinst' "$package/tools.log" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  pravik_names "packsetup-$name"
  import -window root -crop "$crop" "$out/packsetup-$name.png" && echo "screenshot: $out/packsetup-$name.png"
  pravik_shown_ends $setup "packsetup $*"
}
shoot zh_CN
shoot en_US -language:English
exit $status
