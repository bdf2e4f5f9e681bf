#!/usr/bin/env bash
# Screenshots of the gallery under Xvfb, in Chinese and in English:
# build/screenshots/gallery-zh_CN.png and gallery-en_US.png. Fails when the
# gallery does not end by itself with exit code 0.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/screenshot-env.sh"
for locale in zh_CN en_US; do
  rm -f "$ready"
  # The gallery ends itself after the shot; -exit-after bounds one that hangs.
  PRAVIK_WINE_X11=1 PRAVIK_LOCALE="$locale.UTF-8" "$root/scripts/wine-run" "$bin/gallery.exe" \
    -exit-after:60000 "$ready_arg" &
  pid=$!
  pravik_wait_ready "$ready" "gallery ($locale)" "$pid"
  import -window root "$out/gallery-$locale.png"
  rm -f "$ready"  # shot taken: the demo ends now
  pravik_shown_ends "$pid" "gallery ($locale)"
  echo "$out/gallery-$locale.png"
done
exit $status
