#!/usr/bin/env bash
# The README's pictures, one per program, as small PNG files in docs/: made
# from the English screenshots that make screenshots has just taken.
#   docs-pictures.sh [SHOTS [PANEL]]  the folders of the shots
#   (build/screenshots) and of the panel's (build/demo); a Windows tree's
#   screenshots/ holds both after its demo_* tests
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$root/build/screenshots}
panel=${2:-$root/build/demo}
docs=$root/docs
mkdir -p "$docs"
# At most 640 pixels wide, in a palette of 64 colours: the README's pictures
# show the windows, not their pixels.
# A window is cut out of the screen of Xvfb around it first.
small() {  # small FROM NAME [-trim]
  convert "$1" +repage ${3:-} +repage -resize '640x>' -strip -colors 64 "PNG8:$docs/$2.png"
  echo "docs: $docs/$2.png"
}
small "$panel/tunedeck-en_US.png" tunedeck -trim
small "$shots/portwizard-en_US-full.png" portwizard -trim
small "$shots/pickerbox-en_US.png" pickerbox -trim
small "$shots/packsetup-en_US.png" packsetup -trim
small "$shots/packpurge.png" packpurge
