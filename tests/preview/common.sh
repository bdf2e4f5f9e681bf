# Sourced by the preview tool's test scripts: runs a native tool directly and
# a Windows one (.exe) under Wine, with file names in the form each expects.
preview_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
preview_fix=$preview_root/tests/fixtures/preview
preview_sample=$preview_root/assets/sample-photo.ppm

# preview_run TOOL ARGS...: @FIX@ and @SAMPLE@ in the arguments stand for
# the fixture folder and the sample photograph.
preview_run() {
  local tool=$1; shift
  local args=() a
  for a in "$@"; do
    a=${a//@FIX@/$preview_fix}
    a=${a//@SAMPLE@/$preview_sample}
    [[ $tool == *.exe && $a == /* ]] && a="Z:$a"
    args+=("$a")
  done
  if [[ $tool == *.exe ]]; then
    "$preview_root/scripts/wine-run" "$tool" "${args[@]}"
  else
    "$tool" "${args[@]}"
  fi
}

# The settings of the shared cases, one line each: a name, then the options.
preview_cases() {
  cat <<'CASES'
small-default --in @FIX@/small.ppm --panel 40x30
small-bw-90 --in @FIX@/small.ppm --panel 40x30 --angle 90 --halftone bw --level 51
small-paper-270-flip --in @FIX@/small.ppm --panel 40x30 --paper-rotate --angle 270 --flip-h --level 70
small-no-zoom-item --in @FIX@/small.ppm --panel 40x30 --zoom -1 --align-h none --align-v none
small-150-centre --in @FIX@/small.ppm --panel 40x30 --zoom 20 --align-h center --align-v center --level 77 --reverse
small-180-50-corner --in @FIX@/small.ppm --panel 41x33 --angle 180 --flip-v --zoom 0 --align-h right --align-v bottom --halftone bw --level 30
small-none --in @FIX@/small.ppm --panel 37x52 --angle none --paper-rotate --halftone none --zoom 13 --align-h left --align-v top --level 12
grey-ramp --in @FIX@/small.pgm --panel 40x30 --halftone dither --level 100
sample-dither-150 --in @SAMPLE@ --panel 323x300 --zoom 20 --align-h center --align-v center
sample-paper-bw --in @SAMPLE@ --panel 323x300 --paper-rotate --halftone bw --level 40
CASES
}
