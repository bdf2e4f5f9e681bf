#!/usr/bin/env bash
# The install wizard from the sample package, inside a private network
# namespace: the network printer stand-in answers the probe as two printers,
# the device tool's stand-in lists one USB printer. Screenshots of both modes
# (network only, and full with -language:) in both languages, and of a
# network install's error box, the wait for a new USB printer, the status
# line of the privileged steps, the installer's failure, the word before it
# runs again, the restart it asks for and a package folder out of reach, in
# build/screenshots. Fails when the wizard, closed from its window, does not
# end with exit code 0.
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
    busy)
      # The device tools hang: the status line while the privileged steps run.
      : >"$package/devcon_hangs.txt"
      driver "$locale" "$title" click "$install"
      sleep 3
      ;;
    driver-failed | retry)
      echo 2 >"$package/packsetup_exit.txt"
      driver "$locale" "$title" click "$install"
      driver "$locale" "$title" box 60 $([ "$action" = retry ] || echo keep) >/dev/null
      if [ "$action" = retry ]; then
        sleep 0.5
        driver "$locale" "$title" click "$install"
        driver "$locale" "$title" box 60 keep >/dev/null
      fi
      sleep 0.5
      ;;
    restart)
      # packsetup asks for a restart; the port then fails: the restart is
      # told after the port's box.
      echo 16 >"$package/packsetup_exit.txt"
      driver "$locale" "$title" click "$([ "$install" = Install ] && echo 'Install Network Printer' || echo 安装网络打印机)"
      driver "$locale" "$title" type 127.0.0.9
      driver "$locale" "$title" pick 0
      driver "$locale" "$title" click "$install"
      driver "$locale" "$title" box 60 >/dev/null
      sleep 0.5
      driver "$locale" "$title" box 60 keep >/dev/null
      sleep 0.5
      ;;
    folder)
      # No installer to start: as a package the elevated run cannot reach.
      mv "$package/packsetup.exe" "$package/packsetup.exe.away"
      driver "$locale" "$title" click "$install"
      driver "$locale" "$title" box 60 keep >/dev/null
      sleep 0.5
      ;;
  esac
}

# What an action left in the package goes before the next picture.
tidy() {
  rm -f "$package/packsetup_exit.txt" "$package/devcon_hangs.txt"
  [ -e "$package/packsetup.exe.away" ] && mv "$package/packsetup.exe.away" "$package/packsetup.exe"
  return 0
}

shoot() {  # shoot LOCALE NAME TITLE [ACTION INSTALL] -- ARGS...
  local locale=$1 name=$2 title=$3 action=none install=
  shift 3
  if [ "$1" != -- ]; then
    action=$1 install=$2
    shift 2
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
  if [ "$action" = none ]; then
    # Closed as its close box closes it, the wizard must end by itself, with 0.
    "$root/scripts/wine-run" "$bin/window_driver.exe" "$title" close || status=1
    pravik_shown_ends $wizard "portwizard $*"
  fi
  # The namespace's own session ends, and the printer stand-in with it (and
  # a wizard held by its error box or its wait).
  wineserver -k 2>/dev/null
  [ "$action" = none ] || wait $wizard 2>/dev/null
  tidy
}
shoot zh_CN.UTF-8 zh_CN-network 安装打印机 --
shoot zh_CN.UTF-8 zh_CN-full 安装打印机 -- -language:chinese
shoot en_US.UTF-8 en_US-network InstallPrinter --
shoot en_US.UTF-8 en_US-full InstallPrinter -- -language:english
shoot zh_CN.UTF-8 zh_CN-network-error 安装打印机 error 安装 --
shoot en_US.UTF-8 en_US-network-error InstallPrinter error Install --
shoot zh_CN.UTF-8 zh_CN-usb-waiting 安装打印机 waiting 安装 -- -language:chinese
shoot en_US.UTF-8 en_US-usb-waiting InstallPrinter waiting Install -- -language:english
for action in busy driver-failed retry restart folder; do
  shoot zh_CN.UTF-8 "zh_CN-$action" 安装打印机 $action 安装 -- -language:chinese
  shoot en_US.UTF-8 "en_US-$action" InstallPrinter $action Install -- -language:english
done
exit $status
