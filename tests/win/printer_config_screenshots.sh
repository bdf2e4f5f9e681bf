#!/usr/bin/env bash
# Screenshots of every page of the device configuration dialog under Xvfb,
# in Chinese and in English, against printer_sim.exe:
# build/screenshots/printer_config-<locale>-<page>.png. Extra arguments go to
# the simulator (e.g. --model basic).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/xvfb.sh"
pravik_xvfb_start
trap pravik_xvfb_stop EXIT
out="$root/build/screenshots"
mkdir -p "$out"
pages=(print bluetooth lan wifi firmware)
for locale in zh_CN en_US; do
  for page in 0 1 2 3 4; do
    shot="$out/printer_config-$locale-${pages[$page]}.png"
    PRAVIK_WINE_X11=1 PRAVIK_LOCALE="$locale.UTF-8" "$root/scripts/wine-run" \
      "$root/build/win/bin/printer_config_demo.exe" -page:$page -exit-after:6000 -- "$@" &
    pid=$!
    sleep 4
    import -window root "$shot"
    # Only the dialog: the screen around it is black.
    convert "$shot" -trim +repage "$shot"
    wait "$pid" || true
    echo "$shot"
  done
done
