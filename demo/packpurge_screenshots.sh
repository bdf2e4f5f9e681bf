#!/usr/bin/env bash
# What the console remover prints, run from the sample package in a Wine
# prefix of its own (its removals then touch no other run's printers), as a
# picture of its console: build/screenshots/packpurge.png and its text in
# packpurge.txt. Fails when the remover does not end with exit code 0.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(. "$root/scripts/wine-env.sh" && pravik_win_bin "$PRAVIK_WINE_ARCH")
out="${PRAVIK_SHOTS_OUT:-$root/build/screenshots}"
mkdir -p "$out"
work=$(mktemp -d)
package=$work/package
bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null
export PRAVIK_WINE_ROOT=$work/wine
prefix=$(. "$root/scripts/wine-env.sh" && echo "$WINEPREFIX")
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
"$root/scripts/wine-run" --prepare

status=0
(cd "$package" && "$root/scripts/wine-run" "$package/packpurge.exe") >"$out/packpurge.txt" || status=$?
tr -d '\r' <"$out/packpurge.txt" >"$work/console.txt"
if [ $status -ne 0 ]; then
  echo "packpurge ended with exit code $status" >&2
  cat "$work/console.txt" >&2
fi
# The console as the user sees it: light text on black, the prompt first.
text="C:\\Pravik>packpurge.exe
$(cat "$work/console.txt")"
convert -background black -fill '#c0c0c0' -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 14 \
  -bordercolor black -border 10 label:"$text" "$out/packpurge.png" && echo "screenshot: $out/packpurge.png"
exit $status
