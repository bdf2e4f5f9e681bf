#!/usr/bin/env bash
# The preview renderer against Pillow (Debian's python3-pil) on the same
# picture and frame, in short turns within one run (preview_against_pillow.py
# says how). Then the Windows tools under Wine on the same job, in turns with
# the native one.
#   preview_vs_pillow.sh [RUNS]   RUNS Wine runs of PREVIEW_BENCH_RENDERS (300)
#   renders each; PREVIEW_BENCH_ROUNDS (41) rounds of 60 renders against Pillow
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-7}
renders=${PREVIEW_BENCH_RENDERS:-300}
native=$root/build/bench/bin/preview-render
photo=$root/assets/sample-photo.ppm
python=/usr/bin/python3
# The panel's usual size: a 242 x 281 frame, 150% centred, dithered.
job=(--panel 323x300 --zoom 20 --align-h center --align-v center --halftone dither --level 57)
frame=(242 281)

if [ ! -x "$native" ]; then
  echo "no unsanitised preview-render: make native-bench first"
  exit 1
fi
if ! "$python" -c 'import PIL' 2>/dev/null; then
  echo "Pillow is missing for $python: scripts/install-deps.sh installs python3-pil"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# summary FIGURE...: the median of the runs, then the lowest and highest;
# ratios A... B...: the same of A[i] / B[i].
summary() {
  "$python" -c 'import statistics, sys
v = [float(x) for x in sys.argv[1:]]
print("%.1f (runs %.1f to %.1f)" % (statistics.median(v), min(v), max(v)))' "$@"
}
ratios() {
  "$python" -c 'import statistics, sys
n = len(sys.argv) // 2
r = [float(a) / float(b) for a, b in zip(sys.argv[1:n + 1], sys.argv[n + 1:])]
print("%.2f (runs %.2f to %.2f)" % (statistics.median(r), min(r), max(r)))' "$@"
}

rounds=${PREVIEW_BENCH_ROUNDS:-41}
pil_version=$("$python" -c 'import PIL; print(PIL.__version__)')
echo "preview renderer against Pillow $pil_version, ${frame[0]}x${frame[1]} frame, $rounds rounds of 60 renders each, microseconds per render:"
"$python" "$root/tests/bench/preview_against_pillow.py" "$native" "$photo" "${frame[@]}" "$rounds" 60 "${job[@]}" ||
  exit 1

# The Windows builds that are there and that this machine runs.
. "$root/scripts/wine-env.sh"
for arch in win32 win64; do
  exe=$(pravik_win_bin "$arch")/preview-render.exe
  [ -f "$exe" ] || continue
  if ! pravik_arch_runs "$arch"; then
    echo "  $arch preview-render.exe: not run ($PRAVIK_WHY)"
    continue
  fi
  wine=() native_runs=()
  for _ in $(seq "$runs"); do
    native_runs+=("$("$native" --in "$photo" "${job[@]}" --bench "$renders" --out "$work/out.pgm" | tail -n 1)")
    wine+=("$(PRAVIK_WINE_ARCH=$arch "$root/scripts/wine-run" "$exe" --in "Z:$photo" "${job[@]}" --bench "$renders" \
      --out "Z:$work/out-$arch.pgm" | tail -n 1 | tr -d '\r')")
  done
  echo "  $arch under Wine:         median $(summary "${wine[@]}"), $(ratios "${wine[@]}" "${native_runs[@]}") x native"
done
