# Sourced: makes sure $DISPLAY points at an X server, starting a private Xvfb
# when none is set. pravik_xvfb_stop ends the one started here.
_pravik_xvfb_pid=
pravik_xvfb_start() {
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  # The number is chosen here, by the lock files every X server writes: an
  # Xvfb left to pick its own (-displayfd) inside a network namespace takes
  # one whose server runs outside it. Two scripts may try the same number at
  # once (the trees of both architectures run together); the later server
  # finds the lock taken and ends, and the next number is tried.
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
    _pravik_xvfb_pid=$!
    for _ in $(seq 1 100); do
      kill -0 "$_pravik_xvfb_pid" 2>/dev/null || break
      if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$_pravik_xvfb_pid" ] &&
        xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    pravik_xvfb_stop
  done
  echo "no display free for Xvfb (:91 to :140)" >&2
  return 1
}
pravik_xvfb_stop() {
  # A server that lost the race for its number has ended already: neither
  # its kill nor its exit status may end a script under set -e.
  if [ -n "$_pravik_xvfb_pid" ]; then
    kill "$_pravik_xvfb_pid" 2>/dev/null || true
    wait "$_pravik_xvfb_pid" 2>/dev/null || true
  fi
  _pravik_xvfb_pid=
}

# pravik_wait_ready FILE WHAT [PID]: waits until a demo's ready file appears
# (within 60 s); fails, naming WHAT, when it does not, at once when the
# program PID has ended before.
pravik_wait_ready() {
  local file=$1 what=$2 pid=${3:-} tenths=600 rc=0
  while [ ! -e "$file" ]; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || rc=$?
      echo "$what ended (exit code $rc) before it was ready to be shown" >&2
      return 1
    fi
    tenths=$((tenths - 1))
    if [ $tenths -le 0 ]; then
      echo "$what was not ready to be shown within 60 s" >&2
      return 1
    fi
    sleep 0.1
  done
}
