#!/usr/bin/env bash
# Builds the Windows Installer package of a package folder with wixl:
#   build-msi.sh PACKAGE_FOLDER ACTIONS_DLL OUT.msi [VERSION]
# from deploy/pravik_utilities.wxs and a list of every file of the folder
# (any .msi in it left out). The architecture is the folder's packsetup.exe's;
# the product version is its file version unless VERSION is given.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(cd "$1" && pwd)
dll=$2
out=$3
. "$root/scripts/wine-env.sh"

for program in packsetup packpurge pickerbox portwizard; do
  [ -f "$folder/$program.exe" ] || { echo "build-msi: no $program.exe in $folder" >&2; exit 1; }
done
case $(pravik_pe_arch "$folder/packsetup.exe") in
  win32) arch=x86 ;;
  win64) arch=x64 ;;
  *) echo "build-msi: $folder/packsetup.exe is no Windows program" >&2; exit 1 ;;
esac
# The four numbers of the version resource's fixed part (after its
# signature 0xFEEF04BD and the structure's version): file version high and
# low words.
version=${4:-$(python3 - "$folder/packsetup.exe" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no version resource in " + sys.argv[1])
high, low = struct.unpack_from("<II", data, at + 8)
print("%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF))
PY
)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# wixl takes the files by paths relative to the working folder.
ln -s "$folder" "$work/files"
cp "$dll" "$work/actions.dll"
find "$folder" -type f ! -name '*.msi' | LC_ALL=C sort |
  wixl-heat --prefix "$folder/" --var var.SourceDir --directory-ref INSTALLDIR --component-group PackageFiles \
    --win64 >"$work/files.wxs"
(cd "$work" && wixl -a "$arch" -D Arch="$arch" -D Version="$version" -D SourceDir=files -D ActionsDll=actions.dll \
  -D Win64="$([ $arch = x64 ] && echo yes || echo no)" \
  -o package.msi "$root/deploy/pravik_utilities.wxs" files.wxs)
# A package of the same version as the installed one replaces it too, rather
# than installing beside it (wixl's major upgrade stops below the version;
# Windows Installer compares only its first three numbers).
msiinfo export "$work/package.msi" Upgrade |
  awk -F'\t' 'BEGIN { OFS = FS } NR > 3 && $7 == "WIX_UPGRADE_DETECTED\r" { $5 += 512 } { print }' \
    >"$work/Upgrade.idt"
# LANGUAGE reaches the installation's server side also where the installer
# passes on only the properties it was told are safe (a standard user's
# elevated or a managed installation).
msiinfo export "$work/package.msi" Property |
  awk -F'\t' 'BEGIN { OFS = FS } NR > 3 && $1 == "SecureCustomProperties" { sub(/\r$/, ";LANGUAGE\r", $2) } { print }' \
    >"$work/Property.idt"
msibuild "$work/package.msi" -i "$work/Upgrade.idt" -i "$work/Property.idt"
mv "$work/package.msi" "$out"
