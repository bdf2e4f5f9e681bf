#!/usr/bin/env bash
# Starts the settings panel under Wine inside the plug-in simulator. On a
# display it runs until the host window is closed; without one it runs under
# a private Xvfb and leaves a screenshot in build/demo/.
#   DEMO_LOCALE=zh_CN.UTF-8 (default) or en_US.UTF-8;  DEMO_SECONDS: how long an
#   Xvfb run lasts; the screenshot is taken once the panel has settled.
#   PRAVIK_SHOTS_OUT: the folder for the screenshot (build/demo).
#   DEMO_SIM_ARGS: more arguments for the plug-in simulator, split at blanks.
# An Xvfb run fails when the panel ends before its time (a crash among them).
# On a display the panel is embedded into the simulator's host window, as the
# driver does it. Wine cannot draw a child window whose parent belongs to
# another process, so an embedded panel stays blank under Wine: the Xvfb run
# therefore shows the panel as a window of its own (maximised, borderless)
# unless DEMO_EMBED=1.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/xvfb.sh"
. "$root/scripts/wine-env.sh"
bin=$(pravik_win_bin "$PRAVIK_WINE_ARCH")
out=${PRAVIK_SHOTS_OUT:-$root/build/demo}
mkdir -p "$out"
export PRAVIK_WINE_X11=1 PRAVIK_LOCALE=${DEMO_LOCALE:-zh_CN.UTF-8}
winbin="Z:${bin//\//\\}"
log="Z:${out//\//\\}\\requests.log"
embed=()
if [ -n "${DISPLAY:-}" ]; then default_embed=1; else default_embed=0; fi
[ "${DEMO_EMBED:-$default_embed}" = 0 ] && embed=(--no-embed)
rm -f "$out/requests.log"

if [ -n "${DISPLAY:-}" ]; then
  "$root/scripts/wine-run" --prepare
  exec "$root/scripts/wine-run" "$bin/plugin_sim.exe" --panel "$winbin\\tunedeck.exe" --log "$log" "${embed[@]}"
fi

"$root/scripts/wine-run" --prepare
pravik_xvfb_start || { echo "demo: Xvfb did not start" >&2; exit 1; }
trap pravik_xvfb_stop EXIT
seconds=${DEMO_SECONDS:-12}
ready=$out/ready
rm -f "$ready"
# shellcheck disable=SC2086  # split on purpose
"$root/scripts/wine-run" "$bin/plugin_sim.exe" --panel "$winbin\\tunedeck.exe" --log "$log" "${embed[@]}" \
  ${DEMO_SIM_ARGS:-} --ready-file "Z:${ready//\//\\}" --run-ms $((seconds * 1000)) &
sim=$!
# The simulator says when the panel is up, loaded and quiet.
while [ ! -f "$ready" ] && kill -0 "$sim" 2>/dev/null; do sleep 0.2; done
status=0
if [ -f "$ready" ]; then
  shot=$out/tunedeck-${PRAVIK_LOCALE%%.*}.png
  import -window root "$shot" && echo "demo: screenshot $shot"
else
  echo "demo: the panel did not settle within ${seconds} s; no screenshot" >&2
  status=1
fi
# The simulator's code is the panel's; 4 says the panel was still running
# when the time was up and was ended, as the plug-in ends it. Anything else
# (a crash's code among them) is a failure.
rc=0
wait $sim || rc=$?
if [ $rc -ne 4 ]; then
  echo "demo: the panel ended on its own with exit code $rc before the time was up" >&2
  status=1
fi
echo "demo: requests the panel sent: $(wc -l <"$out/requests.log" 2>/dev/null || echo 0) (see $out/requests.log)"
exit $status
