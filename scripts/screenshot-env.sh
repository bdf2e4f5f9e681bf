# Sourced by the screenshot scripts, after they set $root: the Windows build
# to show ($bin), a private Xvfb, the folder the shots go to ($out,
# PRAVIK_SHOTS_OUT or build/screenshots), and the ready file a demo writes
# once it is up ($ready on this side, $ready_arg as the demo's argument;
# removing it after the shot lets the demo end at once). The
# Xvfb and the work folder go when the script ends. $status turns 1 when a
# program shown ends badly (pravik_shown_ends); the script exits with it.
bin=$(. "$root/scripts/wine-env.sh" && pravik_win_bin "$PRAVIK_WINE_ARCH")
. "$root/scripts/xvfb.sh"
pravik_xvfb_start
work=$(mktemp -d)
trap 'pravik_xvfb_stop; rm -rf "$work"' EXIT
ready=$work/ready
ready_arg="-ready-file:Z:${ready//\//\\}"
out="${PRAVIK_SHOTS_OUT:-$root/build/screenshots}"
mkdir -p "$out"
status=0

# pravik_shown_ends PID WHAT: waits for a program started for a shot; a crash
# or any other exit code than 0 fails the script, saying so.
pravik_shown_ends() {
  local rc=0
  wait "$1" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$2 ended with exit code $rc" >&2
    status=1
  fi
}

# pravik_names NAME: what a screen reader hears on the screen (screen_check
# names) into $out/NAME.names, against tests/fixtures/names/NAME.txt where
# there is one. A control without a name, two of one name in a window, or
# names other than the table's turn $status 1. Where oleacc reaches no other
# program's window at all (Wine's 64-bit build here), it says so and checks
# nothing.
pravik_names() {
  local table=$root/tests/fixtures/names/$1.txt rc=0
  "$root/scripts/wine-run" "$bin/screen_check.exe" names >"$out/$1.names" || rc=$?
  if [ $rc -eq 77 ]; then
    echo "$1: names not checked, oleacc reaches no other program's window in this Wine ($PRAVIK_WINE_ARCH)" >&2
    return 0
  elif [ $rc -ne 0 ]; then
    echo "$1: a control without a name, or two of one name in a window" >&2
    status=1
  fi
  if [ -f "$table" ] && ! diff -u "$table" "$out/$1.names" >&2; then
    echo "$1: the names differ from $table" >&2
    status=1
  fi
}
