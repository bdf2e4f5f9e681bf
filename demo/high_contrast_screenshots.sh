#!/usr/bin/env bash
# Every window of the suite in the two high-contrast schemes, Black and
# White, in both languages, each in a prefix of its own whose user picked
# the scheme: build/screenshots/high-contrast-<scheme>/. While each window
# is up, screen_check.exe looks at every caption on the screen: its text
# must be in a text colour of the scheme on a surface colour of the scheme;
# then every control a user can use must have a name for a screen reader,
# none two of one name in a window, all as tests/fixtures/names/ lists them.
# Fails when one is not, or when a program shown ends badly. PRAVIK_HC_SCHEMES
# names the schemes to show (black white). The chooser and
# the wizard run in a private network namespace (the wizard searches).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
export PRAVIK_WINE_X11=1
shots=${PRAVIK_SHOTS_OUT:-$root/build/screenshots}
base=$(. "$root/scripts/wine-env.sh" && dirname "$(dirname "$WINEPREFIX")")
base=${PRAVIK_HC_ROOT:-$(dirname "$base")/wine-high-contrast}

# The colours of each scheme, as Windows' own High Contrast Black and White
# give them, for HKCU\Control Panel\Colors.
scheme_colours() {
  case $1 in
    black)
      cat <<'COLOURS'
Background=0 0 0
Window=0 0 0
WindowText=255 255 255
WindowFrame=255 255 255
ButtonFace=0 0 0
ButtonText=255 255 255
ButtonShadow=128 128 128
ButtonHilight=255 255 255
ButtonLight=192 192 192
ButtonDkShadow=255 255 255
GrayText=63 242 63
Hilight=26 235 255
GradientActiveTitle=0 0 0
GradientInactiveTitle=0 0 0
HilightText=0 0 0
HotTrackingColor=255 255 0
Menu=0 0 0
MenuText=255 255 255
MenuBar=0 0 0
MenuHilight=26 235 255
GradientActiveTitle=0 0 0
GradientInactiveTitle=0 0 0
InfoWindow=0 0 0
InfoText=255 255 255
Scrollbar=0 0 0
ActiveTitle=0 0 0
TitleText=255 255 255
InactiveTitle=0 0 0
InactiveTitleText=63 242 63
ActiveBorder=0 0 0
InactiveBorder=0 0 0
AppWorkspace=0 0 0
COLOURS
      ;;
    white)
      cat <<'COLOURS'
Background=255 255 255
Window=255 255 255
WindowText=0 0 0
WindowFrame=0 0 0
ButtonFace=255 255 255
ButtonText=0 0 0
ButtonShadow=128 128 128
ButtonHilight=0 0 0
ButtonLight=192 192 192
ButtonDkShadow=0 0 0
GrayText=96 0 0
Hilight=55 0 110
GradientActiveTitle=255 255 255
GradientInactiveTitle=255 255 255
HilightText=255 255 255
HotTrackingColor=0 0 159
Menu=255 255 255
MenuText=0 0 0
MenuBar=255 255 255
MenuHilight=55 0 110
GradientActiveTitle=255 255 255
GradientInactiveTitle=255 255 255
InfoWindow=255 255 255
InfoText=0 0 0
Scrollbar=255 255 255
ActiveTitle=255 255 255
TitleText=0 0 0
InactiveTitle=255 255 255
InactiveTitleText=96 0 0
ActiveBorder=255 255 255
InactiveBorder=255 255 255
AppWorkspace=255 255 255
COLOURS
      ;;
  esac
}

# pravik_high_contrast SCHEME: the prefix of PRAVIK_WINE_ROOT made, and its
# user given the scheme, high contrast on and themes off.
pravik_high_contrast() {
  "$root/scripts/wine-run" --prepare
  local key='HKCU\Control Panel\Colors' line
  while IFS= read -r line; do
    "$root/scripts/wine-run" reg add "$key" /v "${line%%=*}" /d "${line#*=}" /f >/dev/null 2>&1
  done < <(scheme_colours "$1")
  "$root/scripts/wine-run" reg add 'HKCU\Control Panel\Accessibility\HighContrast' /v Flags /d 127 /f >/dev/null 2>&1
  "$root/scripts/wine-run" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive \
    /d 0 /f >/dev/null 2>&1
  "$root/scripts/wine-run" reg add 'HKCU\Software\Wine\Fonts' /v Codepages /d 1252,437 /f >/dev/null 2>&1
  "$root/scripts/wine-run" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
  (. "$root/scripts/wine-env.sh" && wineserver -w)
}

# look NAME: the check of every caption on the screen, then the screenshot.
look() {
  local result
  result=$("$root/scripts/wine-run" "$bin/screen_check.exe" contrast)
  local rc=$?
  echo "$1: $result" | tail -n 1
  if [ $rc -ne 0 ]; then
    echo "$result" | sed "s/^/$1: /" >&2
    status=1
  fi
  pravik_names "$1"
  import -window root "$out/$1.png" && echo "screenshot: $out/$1.png"
}

if [ "${PRAVIK_IN_NETNS:-}" = 1 ]; then
  # The second half: the chooser and the wizard, from the sample package.
  scheme=$PRAVIK_HC_SCHEME
  . "$root/scripts/screenshot-env.sh"
  pravik_high_contrast "$scheme"
  package=$work/package
  bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null
  # up TITLE WHAT: waits for the window, then lets its first refresh and
  # painting settle.
  up() {
    if ! "$root/scripts/wine-run" "$bin/window_driver.exe" "$1" shown 60; then
      echo "$2: no window titled $1" >&2
      status=1
      return 1
    fi
    sleep 2
  }
  # Two of the package's printers for the chooser to show, in this prefix only.
  for name in 'Pravik LX20' 'Pravik LX30'; do
    key="HKLM\System\CurrentControlSet\Control\Print\Printers\\$name"
    "$root/scripts/wine-run" reg add "$key" /v Name /d "$name" /f >/dev/null 2>&1
    "$root/scripts/wine-run" reg add "$key" /v Port /d IP_192.168.1.20 /f >/dev/null 2>&1
    "$root/scripts/wine-run" reg add "$key" /v 'Printer Driver' /d "$name" /f >/dev/null 2>&1
    "$root/scripts/wine-run" reg add "$key" /v Attributes /t REG_DWORD /d 0 /f >/dev/null 2>&1
  done
  for locale in zh_CN en_US; do
    # The language comes from the system and the stored setting; store none.
    "$root/scripts/wine-run" reg delete 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /f >/dev/null 2>&1
    PRAVIK_LOCALE=$locale.UTF-8 "$root/scripts/wine-run" "$package/pickerbox.exe" &
    shown=$!
    up "$([ $locale = zh_CN ] && echo 打印设置 || echo PrintConfig)" "the chooser ($locale)" &&
      look "pickerbox-$locale"
    wineserver -k 2>/dev/null
    wait $shown 2>/dev/null
    for mode in network full; do
      args=()
      [ $mode = full ] && args=(-language:$([ $locale = zh_CN ] && echo chinese || echo english))
      "$root/scripts/wine-run" reg delete 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /f >/dev/null 2>&1
      (cd "$package" && PRAVIK_LOCALE=$locale.UTF-8 exec "$root/scripts/wine-run" "$package/portwizard.exe" \
        "${args[@]}") &
      shown=$!
      up "$([ $locale = zh_CN ] && echo 安装打印机 || echo InstallPrinter)" "the wizard ($locale, $mode)" &&
        look "portwizard-$locale-$mode"
      wineserver -k 2>/dev/null
      wait $shown 2>/dev/null
    done
  done
  exit $status
fi

overall=0
for scheme in ${PRAVIK_HC_SCHEMES:-black white}; do
  export PRAVIK_WINE_ROOT=$base/$scheme
  export PRAVIK_SHOTS_OUT=$shots/high-contrast-$scheme
  (
    . "$root/scripts/screenshot-env.sh"
    pravik_high_contrast "$scheme"
    # shown NAME WHAT PROGRAM ARGS...: a demo that says when it is up and
    # ends itself once its ready file is gone.
    shown() {
      local name=$1 what=$2
      shift 2
      rm -f "$ready"
      "$root/scripts/wine-run" "$@" "$ready_arg" &
      local pid=$!
      pravik_wait_ready "$ready" "$what" "$pid" || { status=1; return; }
      look "$name"
      rm -f "$ready"
      pravik_shown_ends "$pid" "$what"
    }
    for locale in zh_CN en_US; do
      export PRAVIK_LOCALE=$locale.UTF-8
      # The panel inside the plug-in's stand-in, which answers its settings.
      rm -f "$ready"
      "$root/scripts/wine-run" "$bin/plugin_sim.exe" --panel "Z:${bin//\//\\}\\tunedeck.exe" --no-embed \
        --ready-file "Z:${ready//\//\\}" --run-ms 15000 &
      sim=$!
      pravik_wait_ready "$ready" "the panel ($locale)" "$sim" && look "tunedeck-$locale" || status=1
      wait $sim
      [ $? -eq 4 ] || { echo "the panel ($locale) ended before its time" >&2; status=1; }
      for page in 0 1 2 3 4; do
        shown "printer_config-$locale-$page" "the device dialog, page $page ($locale)" \
          "$bin/printer_config_demo.exe" -exit-after:60000 -page:$page
      done
      for open in list new; do
        shown "edit_paper-$locale-$open" "the paper forms ($open, $locale)" "$bin/edit_paper_demo.exe" \
          -exit-after:60000 -open:$open
      done
      shown "gallery-$locale" "the gallery ($locale)" "$bin/gallery.exe" -exit-after:60000
    done
    exit $status
  ) || overall=1
  PRAVIK_HC_SCHEME=$scheme PRAVIK_NETNS_WINE_ROOT=$base/$scheme-netns PRAVIK_WINE_ROOT=$base/$scheme-netns \
    "$root/scripts/netns-run" "$0" || overall=1
done
exit $overall
