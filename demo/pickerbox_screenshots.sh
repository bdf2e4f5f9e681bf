#!/usr/bin/env bash
# The printer chooser from the sample package, showing a handful of printers:
# they are written into the prefix's registry, where Wine's spooler lists
# them, and removed again at the end. Screenshots in Chinese and English,
# build/screenshots/pickerbox-<locale>.png. Fails when the chooser, closed
# from its window, does not end with exit code 0.
#   pickerbox_screenshots.sh [--keep]   --keep: leave the English chooser
#                                        open on $DISPLAY until it is closed
# It runs inside a private network namespace: the chooser's "add network
# printer" button starts the wizard, whose search broadcasts.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${PRAVIK_IN_NETNS:-}" != 1 ]; then
  export PRAVIK_WINE_X11=1
  exec "$root/scripts/netns-run" "$0" "$@"
fi
keep=0
[ "${1:-}" = --keep ] && keep=1
. "$root/scripts/screenshot-env.sh"
package=$work/package
bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null

printers='HKLM\System\CurrentControlSet\Control\Print\Printers'
# name|driver|attributes: four of the package's printers (one named in
# Chinese, shown whole on an English system too), a network one named as the
# wizard names it, then two the chooser leaves out (another driver, offline).
demo_printers=(
  'Pravik LX20|Pravik LX20|0'
  'Pravik LX30-192.168.1.20|Pravik LX30|0'
  '前台标签打印机|Pravik LX30|0'
  'Pravik P58 Label (Warehouse)|Pravik P58 Label|0'
  'Office Laser|Generic Laser|0'
  'Pravik LX20 (offline)|Pravik LX20|1024'
)
reg() { "$root/scripts/wine-run" reg "$@" >/dev/null 2>&1; }
add_printer() {
  local name driver attributes
  IFS='|' read -r name driver attributes <<<"$1"
  reg add "$printers\\$name" /v Name /d "$name" /f
  reg add "$printers\\$name" /v Port /d "IP_192.168.1.20" /f
  reg add "$printers\\$name" /v 'Printer Driver' /d "$driver" /f
  reg add "$printers\\$name" /v Attributes /t REG_DWORD /d "$attributes" /f
}
remove_printer() { reg delete "$printers\\${1%%|*}" /f; }
remove_printers() {
  local entry
  for entry in "${demo_printers[@]}"; do remove_printer "$entry"; done
}
trap 'remove_printers; pravik_xvfb_stop; rm -rf "$work"' EXIT
for entry in "${demo_printers[@]}"; do add_printer "$entry"; done

# Waits for the chooser's window by its title, up to a minute on a busy
# machine; prints its X window id.
chooser_window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

shoot() {  # shoot LOCALE TITLE
  local locale=$1 title=$2 window shot="$out/pickerbox-${1%%.*}.png"
  PRAVIK_LOCALE=$locale "$root/scripts/wine-run" "$package/pickerbox.exe" &
  local chooser=$!
  if ! window=$(chooser_window "$title"); then
    # What the screen shows instead, and how the chooser ended, if it did.
    echo "pickerbox: no window titled $title; the windows shown:" >&2
    xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null
    import -window root "$out/pickerbox-${locale%%.*}-missing.png" 2>/dev/null &&
      echo "pickerbox: the screen is in $out/pickerbox-${locale%%.*}-missing.png" >&2
    kill -0 $chooser 2>/dev/null || echo "pickerbox: the chooser had already ended" >&2
    wineserver -k 2>/dev/null
    wait $chooser
    echo "pickerbox: its exit code: $?" >&2
    status=1
    return 1
  fi
  # The list's first refresh is done before the window shows; one more
  # second lets the timer and the painting settle.
  sleep 1.5
  import -window "$window" "$shot" && echo "screenshot: $shot"
  if [ "$keep" = 1 ] && [ "$locale" = en_US.UTF-8 ]; then
    wait $chooser
    return
  fi
  # Closed as its close box closes it, the chooser must end by itself, with 0.
  "$root/scripts/wine-run" "$bin/window_driver.exe" "$title" close || status=1
  pravik_shown_ends $chooser "pickerbox ($locale)"
  wineserver -k 2>/dev/null
}
# The language comes from the system and the stored setting; store none.
reg delete 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /f
shoot zh_CN.UTF-8 打印设置
# English forms use Tahoma, which Windows links to a Chinese font for the
# glyphs it lacks (FontLink\SystemLink); the prefix is told the same, with
# the Chinese font it has. Wine rewrites these links when it meets another
# code page than the last one it recorded, so that is recorded first.
reg add 'HKCU\Software\Wine\Fonts' /v Codepages /d 1252,437 /f
reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma /t REG_MULTI_SZ \
  /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
shoot en_US.UTF-8 PrintConfig
exit $status
