#!/usr/bin/env bash
# Screenshots of the gallery under Xvfb, in Chinese and in English:
# build/screenshots/gallery-zh_CN.png and gallery-en_US.png.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(. "$root/scripts/wine-env.sh" && pravik_win_bin "$PRAVIK_WINE_ARCH")
. "$root/scripts/xvfb.sh"
pravik_xvfb_start
trap pravik_xvfb_stop EXIT
out="$root/build/screenshots"
mkdir -p "$out"
for locale in zh_CN en_US; do
  PRAVIK_WINE_X11=1 PRAVIK_LOCALE="$locale.UTF-8" "$root/scripts/wine-run" "$bin/gallery.exe" \
    -exit-after:6000 &
  pid=$!
  sleep 4
  import -window root "$out/gallery-$locale.png"
  wait "$pid" || true
  echo "$out/gallery-$locale.png"
done
