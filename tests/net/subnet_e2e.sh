#!/usr/bin/env bash
# Discovery beyond the host's /24, inside private namespaces only
# (scripts/netns-run): the wizard's namespace has 10.77.0.1/16 and
# 10.78.0.1/30 on veth pairs; a second namespace behind the /16 holds a
# printer at 10.77.3.9 that answers broadcasts and one at 10.77.3.10 that
# answers only probes sent to its own address. The first is outside the
# wizard's /24 and is found through the subnet's real broadcast; the /30's
# broadcast reaches a printer at 10.78.0.3; the second is found only once its
# complete address is typed into the address box. Nothing goes to
# 255.255.255.255.
set -u
[ "${PRAVIK_IN_NETNS:-}" = 1 ] || { echo "subnet_e2e: run me through scripts/netns-run" >&2; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"

# Printers: each socket answers every probe byte with its reply and counts
# the probes it got in LOG_DIR/<name>.
responders=$E2E_TMP/responders.py
cat >"$responders" <<'PY'
import os, select, socket, sys
log_dir = sys.argv[1]
sockets = {}
for entry in sys.argv[2:]:
    name, address, reply = entry.split("|")
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((address, 3000))
    sockets[s] = (name, reply.encode())
    open(os.path.join(log_dir, name), "w").close()
open(os.path.join(log_dir, "ready-" + str(os.getpid())), "w").close()
while True:
    for s in select.select(list(sockets), [], [])[0]:
        data, peer = s.recvfrom(64)
        name, reply = sockets[s]
        with open(os.path.join(log_dir, name), "a") as f:
            f.write("probe\n")
        if data[:1] == b"0" and reply:
            s.sendto(reply, peer)
PY
logs=$E2E_TMP/logs
mkdir -p "$logs"

# The printers' namespace, joined to this one by the veth pair va/vb. A
# default route, as a real host has, lets the host's "a.b.c.255" probes be
# sent: 10.78.0.255 is no broadcast of the /30, and without a route its send
# fails (the wizard's start-up error); with one it goes to va, where nothing
# answers it.
unshare -n bash -c '
  for _ in $(seq 200); do ip link show vb >/dev/null 2>&1 && break; sleep 0.05; done
  ip link set lo up && ip addr add 10.77.3.9/16 dev vb && ip addr add 10.77.3.10/16 dev vb && ip link set vb up &&
  exec python3 "$0" "$1" "wide|0.0.0.0|IP:10.77.3.9;DEVICENAME:LX20;" "direct|10.77.3.10|IP:10.77.3.10;DEVICENAME:LX30;"
' "$responders" "$logs" &
printers=$!
ip link add va type veth peer name vb && ip link set vb netns "$printers" &&
  ip addr add 10.77.0.1/16 dev va && ip link set va up &&
  ip link add vc type veth peer name vd && ip addr add 10.78.0.1/30 dev vc && ip link set vc up && ip link set vd up &&
  ip route add default dev va
check "the namespaces' links are set up" $? 0
# In this namespace: the /30's broadcast address, and a witness for the
# limited broadcast.
python3 "$responders" "$logs" "small|10.78.0.3|IP:10.78.0.2;DEVICENAME:LX30;" "limited|255.255.255.255|" &
local_printers=$!
trap 'kill $printers $local_printers 2>/dev/null; rm -rf "$E2E_TMP"' EXIT
for _ in $(seq 200); do [ "$(ls "$logs" | grep -c '^ready-')" = 2 ] && break; sleep 0.05; done

package=$E2E_TMP/package
bash "$E2E_ROOT/scripts/package.sh" "$BIN" "$package" >/dev/null
set_drv_language ""
# English, whatever the machine: the driver finds the window by its title.
(cd "$package" && PRAVIK_LOCALE=en_US.UTF-8 exec "$WINE_RUN" "$package/portwizard.exe") &
wizard=$!

rows() { "$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter rows "$1" "$2" | tr -d '\r' | sort; }
check "printers beyond the /24 and on the /30" "$(rows 2 60)" \
  "$(printf 'Pravik LX20\t10.77.3.9\nPravik LX30\t10.78.0.2')"
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter type "10.77.3"
sleep 4.5  # two ticks
check "an incomplete address probes nothing" "$(wc -l <"$logs/direct")" 0
check "rows with an incomplete address" "$(rows 2 5 | wc -l)" 2
"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter type "10.77.3.10"
check "a typed address is probed directly" "$(rows 3 30)" \
  "$(printf 'Pravik LX20\t10.77.3.9\nPravik LX30\t10.77.3.10\nPravik LX30\t10.78.0.2')"
check "nothing went to 255.255.255.255" "$(wc -l <"$logs/limited")" 0

"$WINE_RUN" "$BIN/window_driver.exe" InstallPrinter click Cancel
for _ in $(seq 100); do kill -0 $wizard 2>/dev/null || break; sleep 0.1; done
check "Cancel ends the wizard" "$(kill -0 $wizard 2>/dev/null && echo running || echo ended)" ended
finish
