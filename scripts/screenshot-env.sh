# Sourced by the screenshot scripts, after they set $root: the Windows build
# to show ($bin), a private Xvfb, the folder the shots go to ($out), and the
# ready file a demo writes once it is up ($ready on this side, $ready_arg as
# the demo's argument). The Xvfb and the work folder go when the script ends.
bin=$(. "$root/scripts/wine-env.sh" && pravik_win_bin "$PRAVIK_WINE_ARCH")
. "$root/scripts/xvfb.sh"
pravik_xvfb_start
work=$(mktemp -d)
trap 'pravik_xvfb_stop; rm -rf "$work"' EXIT
ready=$work/ready
ready_arg="-ready-file:Z:${ready//\//\\}"
out="$root/build/screenshots"
mkdir -p "$out"
