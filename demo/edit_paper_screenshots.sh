#!/usr/bin/env bash
# Screenshots of the paper list and the paper dialog under Xvfb, in Chinese
# and in English: build/screenshots/edit_paper-<locale>-<list|new|edit|shield>.png
# (shield: the paper buttons of a user whose rights cannot change forms).
# Fails when a run of the demo does not end by itself with exit code 0.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/screenshot-env.sh"
for locale in zh_CN en_US; do
  for open in list new edit shield; do
    shot="$out/edit_paper-$locale-$open.png"
    args=(-open:$open)
    [ "$open" = shield ] && args=(-open:none -standard-user)
    rm -f "$ready"
    # The demo ends itself after the shot; -exit-after bounds a demo that hangs.
    PRAVIK_WINE_X11=1 PRAVIK_LOCALE="$locale.UTF-8" "$root/scripts/wine-run" \
      "$bin/edit_paper_demo.exe" "${args[@]}" -exit-after:60000 "$ready_arg" &
    pid=$!
    pravik_wait_ready "$ready" "edit_paper_demo -open:$open ($locale)" "$pid"
    import -window root "$shot"
    rm -f "$ready"  # shot taken: the demo ends now
    # The top of the main window with the list, or the dialog in the middle.
    if [ "$open" = list ] || [ "$open" = shield ]; then
      convert "$shot" -crop 1280x330+0+0 +repage "$shot"
    else
      convert "$shot" -gravity center -crop 520x400+0+0 +repage "$shot"
    fi
    pravik_shown_ends "$pid" "edit_paper_demo -open:$open ($locale)"
    echo "$shot"
  done
done
exit $status
