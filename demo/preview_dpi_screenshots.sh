#!/usr/bin/env bash
# The settings panel at 100, 125 and 150 % display scaling (96, 120 and 144
# DPI), in English, under Xvfb: build/screenshots-dpi/tunedeck-en_US-dpiN.png
# (in make test, dpi/ in the tree's own screenshots folder); then at 150 %
# embedded in a host of each DPI awareness, tunedeck-en_US-dpi144-HOST.png:
# the panel takes the host's awareness and scale (an unaware host's is 96
# DPI, which Windows would stretch and Wine does not). Wine draws no child
# window of another process, so the simulator takes the settled panel out
# of its host for the shot.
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
# check_preview SHOT DPI: the preview frame, scaled from its place at 96 DPI
# (x 62..300, y 150..450), kept inside the white paper, is black and white.
check_preview() {
  local shot=$1 dpi=$2 colours
  s() { echo $(($1 * dpi / 96)); }
  colours=$(convert "$shot" -crop "$(s 220)x$(s 280)+$(s 66)+$(s 160)" +repage -format %c histogram:info:- |
    grep -cv -e '#000000' -e '#FFFFFF' || true)
  if [ "$colours" -ne 0 ]; then
    echo "preview in $shot: $colours colours besides black and white" >&2
    status=1
  fi
}
for dpi in 96 120 144; do
  "$root/scripts/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  # That session has no display: it must be over before the panel's starts.
  (. "$root/scripts/wine-env.sh" && wineserver -w)
  work=$out/run-$dpi
  PRAVIK_SHOTS_OUT=$work DEMO_LOCALE=en_US.UTF-8 DEMO_SECONDS=15 "$root/scripts/demo.sh" >/dev/null
  shot=$out/tunedeck-en_US-dpi$dpi.png
  mv "$work/tunedeck-en_US.png" "$shot"
  rm -rf "$work"
  check_preview "$shot" "$dpi"
  echo "$shot"
done
# The prefix stays at 144 DPI from the last run above.
for host in unaware system permonitorv2; do
  work=$out/run-$host
  PRAVIK_SHOTS_OUT=$work DEMO_LOCALE=en_US.UTF-8 DEMO_SECONDS=20 DEMO_EMBED=1 \
    DEMO_SIM_ARGS="--dpi-awareness $host --unembed-when-shown" "$root/scripts/demo.sh" >/dev/null || status=1
  shot=$out/tunedeck-en_US-dpi144-$host.png
  if [ -f "$work/tunedeck-en_US.png" ]; then
    mv "$work/tunedeck-en_US.png" "$shot"
    if [ "$host" = unaware ]; then check_preview "$shot" 96; else check_preview "$shot" 144; fi
    echo "$shot"
  else
    echo "no screenshot embedded in a $host host" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
