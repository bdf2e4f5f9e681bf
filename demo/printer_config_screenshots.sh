#!/usr/bin/env bash
# Screenshots of every page of the device configuration dialog under Xvfb,
# in Chinese and in English, against printer_sim.exe:
# build/screenshots/printer_config-<locale>-<page>.png, and the message that
# refuses a save of a text the printer cannot take, and the other boxes of a save. Extra arguments go to the
# simulator (e.g. --model basic). Fails when a run of the demo does not end
# by itself with exit code 0.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/screenshot-env.sh"
shot() {
  local file=$1 locale=$2
  shift 2
  rm -f "$ready"
  # The demo ends itself after the shot; -exit-after bounds a demo that hangs.
  PRAVIK_WINE_X11=1 PRAVIK_LOCALE="$locale.UTF-8" "$root/scripts/wine-run" \
    "$bin/printer_config_demo.exe" -exit-after:60000 "$ready_arg" "$@" &
  local pid=$!
  pravik_wait_ready "$ready" "printer_config_demo $* ($locale)" "$pid"
  import -window root "$file"
  rm -f "$ready"  # shot taken: the demo ends now
  # Only the dialog: the screen around it is black.
  convert "$file" -trim +repage "$file"
  pravik_shown_ends "$pid" "printer_config_demo $*"
  echo "$file"
}
pages=(print bluetooth lan wifi firmware)
too_long=$(printf 'x%.0s' $(seq 1 96))
for locale in zh_CN en_US; do
  for page in 0 1 2 3 4; do
    shot "$out/printer_config-$locale-${pages[$page]}.png" "$locale" -page:$page -- "$@"
  done
  shot "$out/printer_config-$locale-refusal.png" "$locale" -page:1 -click:ButtonBtConfigSave -- \
    --set BLUETOOTH_PASSWORD_LE="$too_long" "$@"
  # The boxes that stand between a slip and the printer: the questions
  # before a restart and a factory reset, an address that is no address, a
  # name the code page cannot hold, and a setting the printer refused.
  shot "$out/printer_config-$locale-ask-restart.png" "$locale" -page:0 -click:ButtonPowerReset -- "$@"
  shot "$out/printer_config-$locale-ask-factory.png" "$locale" -page:0 -click:ButtonRegRestoreDefault -- "$@"
  shot "$out/printer_config-$locale-bad-address.png" "$locale" -page:2 -type:LabeledEditLanGateway=192.168.1.300 \
    -click:Button1 -- "$@"
  shot "$out/printer_config-$locale-code-page.png" "$locale" -page:3 "-type:LabeledEditWifiSSID=Café ☕" \
    -click:ButtonSaveWifiConfig -- "$@"
  shot "$out/printer_config-$locale-refused-write.png" "$locale" -page:0 -click:Button2 -- --read-only PRINT_MODE \
    --read-only AUTO_FEED "$@"
  # A printer that sends what no control can show: the scale bounded, the
  # level beyond it named in the label, no mode checked.
  shot "$out/printer_config-$locale-odd-values.png" "$locale" -page:0 -- --set PRINT_DARKNESS_SIZE=2147483647 \
    --set PRINT_DARKNESS=40 --set PRINT_MODE=3 --set AUTO_FEED=2 "$@"
done
# The profile buttons: the firmware page with both, and the change list that
# "Load profile..." shows before it writes.
profile=$work/shop.ini
cat >"$profile" <<'PROFILE'
[Profile]
Format=1
Model="Pravik LX20"
[PrintSettings]
PRINT_DARKNESS=5
PRINT_MODE=2
AUTO_REPRINT=1
[Bluetooth]
BLUETOOTH_NAME="Shop-7"
BLUETOOTH_PASSWORD="4711"
[WIFI]
WIFI_CONFIG_SSID="Lager"
WIFI_CONFIG_IPADDRESS=192.0.2.77
PROFILE
for locale in zh_CN en_US; do
  shot "$out/printer_config-$locale-profile-changes.png" "$locale" -page:4 -click:ButtonLoadProfile \
    "-profile:Z:${profile//\//\\}" -- "$@"
done
exit $status
