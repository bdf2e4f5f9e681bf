#!/usr/bin/env bash
# The install wizard from the sample package, inside a private network
# namespace: the network printer stand-in answers the probe as two printers,
# the device tool's stand-in lists one USB printer. Screenshots of both modes
# (network only, and full with -language:) in both languages, and of a
# network install's error box and the wait for a new USB printer, in
# build/screenshots.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${PRAVIK_IN_NETNS:-}" != 1 ]; then
  export PRAVIK_WINE_X11=1
  exec "$root/scripts/netns-run" "$0" "$@"
fi
. "$root/scripts/screenshot-env.sh"
package=$work/package
bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null
printf 'device USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001|Pravik LX20|Driver is running.\r\n' >"$package/devcon_state.txt"
# The installer is never run here; a click on Install would only start this.
cp "$bin/call_recorder.exe" "$package/packsetup.exe"
answered=$work/answered

driver() {  # driver LOCALE ARGS...: window_driver in the wizard's language
  local locale=$1
  shift
  PRAVIK_LOCALE=$locale "$root/scripts/wine-run" "$bin/window_driver.exe" "$@"
}

# What happens on the window before the picture: nothing, a network install
# that cannot make its port (the error box), or a USB install that waits.
act() {  # act LOCALE ACTION TITLE INSTALL
  local locale=$1 action=$2 title=$3 install=$4
  case $action in
    error)
      driver "$locale" "$title" type 127.0.0.9
      driver "$locale" "$title" pick 0
      driver "$locale" "$title" click "$install"
      driver "$locale" "$title" box 60 keep >/dev/null
      sleep 0.5
      ;;
    waiting)
      driver "$locale" "$title" click "$install"
      # The installer's stand-in, two device tool runs and the pause: then
      # the wait for the printer, which Wine never brings up.
      sleep 6
      ;;
  esac
}

shoot() {  # shoot LOCALE NAME [ACTION TITLE INSTALL] -- ARGS...
  local locale=$1 name=$2 action=none title= install=
  shift 2
  if [ "$1" != -- ]; then
    action=$1 title=$2 install=$3
    shift 3
  fi
  shift
  rm -f "$answered"
  # A run without -language: reads the stored language; start from none.
  "$root/scripts/wine-run" reg delete 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /f >/dev/null 2>&1
  "$root/scripts/wine-run" "$bin/probe_sim.exe" --printer 127.0.0.1=LX20 --printer 127.0.0.2=LX30 \
    --answered "Z:${answered//\//\\}" &
  (cd "$package" && PRAVIK_LOCALE=$locale exec "$root/scripts/wine-run" "$package/portwizard.exe" "$@") &
  local wizard=$!
  for _ in $(seq 300); do [ -s "$answered" ] && break; sleep 0.1; done
  # The answers reach the window on its next free moment; give it one tick.
  sleep 2.5
  act "$locale" "$action" "$title" "$install"
  if import -window root "$out/portwizard-$name.png"; then
    echo "screenshot: $out/portwizard-$name.png"
  else
    status=1
  fi
  # The namespace's own session ends, and the wizard and the printers with it.
  wineserver -k 2>/dev/null
  wait $wizard 2>/dev/null
}
status=0
shoot zh_CN.UTF-8 zh_CN-network --
shoot zh_CN.UTF-8 zh_CN-full -- -language:chinese
shoot en_US.UTF-8 en_US-network --
shoot en_US.UTF-8 en_US-full -- -language:english
shoot zh_CN.UTF-8 zh_CN-network-error error 安装打印机 安装 --
shoot en_US.UTF-8 en_US-network-error error InstallPrinter Install --
shoot zh_CN.UTF-8 zh_CN-usb-waiting waiting 安装打印机 安装 -- -language:chinese
shoot en_US.UTF-8 en_US-usb-waiting waiting InstallPrinter Install -- -language:english
exit $status
