#!/usr/bin/env bash
# The settings panel at 100, 125 and 150 % display scaling (96, 120 and 144
# DPI), in English, under Xvfb: build/screenshots-dpi/tunedeck-en_US-dpiN.png
# (in make test, dpi/ in the tree's own screenshots folder).
# The preview is made at the screen's pixels and drawn dot for dot, so the
# picture inside its white frame must hold black and white only, no grey of
# a smoothing stretch; the script fails where it finds other colours there.
# It runs in a Wine prefix of its own (build/wine-dpi/), whose scaling it sets.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PRAVIK_SHOTS_OUT:+$PRAVIK_SHOTS_OUT/dpi}
out=${out:-$root/build/screenshots-dpi}
mkdir -p "$out"
export PRAVIK_WINE_ROOT=$root/build/wine-dpi PRAVIK_WINE_X11=1
status=0
for dpi in 96 120 144; do
  "$root/scripts/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  # That session has no display: it must be over before the panel's starts.
  (. "$root/scripts/wine-env.sh" && wineserver -w)
  work=$out/run-$dpi
  PRAVIK_SHOTS_OUT=$work DEMO_LOCALE=en_US.UTF-8 DEMO_SECONDS=15 "$root/scripts/demo.sh" >/dev/null
  shot=$out/tunedeck-en_US-dpi$dpi.png
  mv "$work/tunedeck-en_US.png" "$shot"
  rm -rf "$work"
  # The preview frame, scaled from its place at 96 DPI (x 62..300, y 150..450),
  # kept inside the white paper.
  s() { echo $(($1 * dpi / 96)); }
  colours=$(convert "$shot" -crop "$(s 220)x$(s 280)+$(s 66)+$(s 160)" +repage -format %c histogram:info:- |
    grep -cv -e '#000000' -e '#FFFFFF' || true)
  if [ "$colours" -ne 0 ]; then
    echo "preview at $dpi DPI: $colours colours besides black and white" >&2
    status=1
  fi
  echo "$shot"
done
exit $status
