#!/usr/bin/env bash
# Screenshots of the install wizard from the sample package, inside a private
# network namespace where a printer stand-in on loopback answers the probe:
# network-only mode in Chinese, full mode in English, in build/screenshots.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${PRAVIK_IN_NETNS:-}" != 1 ]; then
  export PRAVIK_WINE_X11=1
  exec "$root/scripts/netns-run" "$0" "$@"
fi
. "$root/scripts/screenshot-env.sh"
package=$work/package
bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null
# The printer: answers every probe byte as a Pravik LX20 at 127.0.0.1.
python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("0.0.0.0", 3000))
while True:
    data, peer = s.recvfrom(64)
    s.sendto(b"MAC:00-11;IP:127.0.0.1;DEVICENAME:LX20;", peer)
    open(sys.argv[1], "w").write("answered")
' "$work/answered" &
printer=$!
trap 'kill $printer 2>/dev/null; pravik_xvfb_stop; rm -rf "$work"' EXIT

shoot() {  # shoot LOCALE NAME ARGS...
  local locale=$1 name=$2
  shift 2
  rm -f "$work/answered"
  PRAVIK_LOCALE=$locale "$root/scripts/wine-run" "$package/portwizard.exe" "$@" &
  local wizard=$!
  for _ in $(seq 300); do [ -f "$work/answered" ] && break; sleep 0.1; done
  # The answer reaches the window on its next free moment; give it one tick.
  sleep 2.5
  import -window root "$out/portwizard-$name.png" && echo "screenshot: $out/portwizard-$name.png"
  # The namespace's own session ends, and the wizard with it.
  wineserver -k 2>/dev/null
  wait $wizard
}
# A full-mode run stores its language; start from none.
"$root/scripts/wine-run" reg delete 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /f >/dev/null 2>&1
shoot zh_CN.UTF-8 zh_CN-network
shoot en_US.UTF-8 en_US-full -language:english
