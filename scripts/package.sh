#!/usr/bin/env bash
# Lays out the folder a user would unzip, from one Windows build:
#   package.sh BIN_FOLDER OUT_FOLDER
# the suite's programs built so far, the sample driver package (driver/,
# install_papers.ini, the test certificate) and, where a real package carries
# the driver kit's devcon and dpinst, our stand-ins for them. The folder is
# made afresh each time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
for program in tunedeck portwizard pickerbox packsetup packpurge tuneprofile; do
  if [ -f "$bin/$program.exe" ]; then cp "$bin/$program.exe" "$out/"; fi
done
for tool in devcon_x64 devcon_x32 dpinst_x64 dpinst_x32; do
  cp "$bin/$tool.exe" "$out/"
done
cp -r "$root/sim/package/." "$out/"
echo "package: $out ($(ls "$out" | tr '\n' ' '))"
