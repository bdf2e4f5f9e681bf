# Sourced: makes sure $DISPLAY points at an X server, starting a private Xvfb
# when none is set. pravik_xvfb_stop ends the one started here.
_pravik_xvfb_pid=
pravik_xvfb_start() {
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  # Xvfb picks a free display itself and says which: two scripts starting
  # at once (the trees of both architectures) never share one.
  local said n
  said=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$said" >/dev/null 2>&1 &
  _pravik_xvfb_pid=$!
  for _ in $(seq 1 100); do
    n=$(head -n 1 "$said")
    if [ -n "$n" ]; then
      rm -f "$said"
      export DISPLAY=":$n"
      return 0
    fi
    kill -0 "$_pravik_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$said"
  pravik_xvfb_stop
  return 1
}
pravik_xvfb_stop() {
  if [ -n "$_pravik_xvfb_pid" ]; then kill "$_pravik_xvfb_pid" 2>/dev/null; wait "$_pravik_xvfb_pid" 2>/dev/null; fi
  _pravik_xvfb_pid=
}

# pravik_wait_ready FILE [SECONDS]: waits until a demo's ready file appears
# (default 60 s); fails, saying so, when it does not.
pravik_wait_ready() {
  local file=$1 tenths=$((${2:-60} * 10))
  while [ ! -e "$file" ]; do
    tenths=$((tenths - 1))
    if [ $tenths -le 0 ]; then
      echo "no ready signal at $file" >&2
      return 1
    fi
    sleep 0.1
  done
}
