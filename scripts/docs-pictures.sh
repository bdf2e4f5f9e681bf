#!/usr/bin/env bash
# The README's pictures, one per program, as small PNG files in docs/: made
# from the English screenshots that make screenshots has just taken.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
docs=$root/docs
mkdir -p "$docs"
# At most 640 pixels wide, in a palette of 64 colours: the README's pictures
# show the windows, not their pixels.
small() {  # small FROM NAME
  convert "$1" -resize '640x>' -strip -colors 64 "PNG8:$docs/$2.png"
  echo "docs: $docs/$2.png"
}
small "$root/build/demo/tunedeck-en_US.png" tunedeck
small "$shots/portwizard-en_US-full.png" portwizard
small "$shots/pickerbox-en_US.png" pickerbox
small "$shots/packsetup-en_US.png" packsetup
small "$shots/packpurge.png" packpurge
