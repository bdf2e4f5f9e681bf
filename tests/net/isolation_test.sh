#!/usr/bin/env bash
# The private-network runner refuses to run anything when the namespace's
# Wine server was started outside it: such a server would open every socket
# in the machine's own network.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
export PRAVIK_WINE_ROOT=$root/build/wine-netns
. "$root/scripts/wine-env.sh" || exit 1
"$root/scripts/wine-run" --prepare
wineserver -p 60  # outside any namespace
marker=$(mktemp)
rm -f "$marker"
output=$("$root/scripts/netns-run" touch "$marker" 2>&1)
rc=$?
wineserver -k 2>/dev/null
status=0
if [ $rc -eq 0 ] || [ -e "$marker" ]; then
  echo "FAIL: the command ran beside a Wine server started outside the namespace (rc $rc)"
  status=1
fi
case $output in
  *"not private"*) ;;
  *) echo "FAIL: no refusal said: $output"; status=1 ;;
esac
rm -f "$marker"
# And with the server inside, the command runs.
if ! "$root/scripts/netns-run" true; then
  echo "FAIL: a private namespace refused to run"
  status=1
fi
[ $status -eq 0 ] && echo "isolation: refused outside, ran inside"
exit $status
