#!/usr/bin/env bash
# Fails when an #include crosses a layer the wrong way. Layers, bottom up:
#   common/      portable helpers: includes common/ only
#   ui/          the form library: common/ and ui/
#   a program    (tunedeck/, portwizard/, ...): common/, ui/ and its own folder,
#                never another program's
#   deploy/      the installer package: common/, and the exit codes of the two
#                programs it runs (packsetup/, packpurge/); no ui/
# A file in a win/ folder is the Win32 side of its layer and may include the
# win/ folders of the layers it reaches; a portable file includes no win/
# header and no Windows SDK header. Product code never includes sim/ or tests/.
#   check-layers.sh [ROOT]   prints one line per crossing
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
programs=(tunedeck portwizard pickerbox packsetup packpurge tuneprofile)
sdk='<(windows|winspool|setupapi|shellapi|shlobj|commctrl|commdlg|wincodec|objbase|ole2|winsock2|ws2tcpip|iphlpapi|devguid|cfgmgr32|winioctl)\.h>'

allowed_tops() {  # allowed_tops TOP: the folders a layer may include from
  case $1 in
    common) echo common ;;
    ui) echo common ui ;;
    deploy) echo common packsetup packpurge deploy ;;
    *) echo common ui "$1" ;;
  esac
}

crossings=0
cross() {
  crossings=$((crossings + 1))
  echo "$1: $2"
}

while IFS= read -r file; do
  top=${file%%/*}
  portable=1
  [[ /$file == */win/* ]] && portable=0
  allowed=" $(allowed_tops "$top") "
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      [[ $target == */* ]] || continue  # same folder
      target_top=${target%%/*}
      if [[ $allowed != *" $target_top "* ]]; then
        cross "$file" "$top/ may not include $target"
      elif [ $portable = 1 ] && [[ /$target == */win/* ]]; then
        cross "$file" "portable code may not include $target"
      fi
    elif [ $portable = 1 ] && [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*$sdk ]]; then
      cross "$file" "portable code may not include <${BASH_REMATCH[1]}.h>"
    fi
  done <"$file"
done < <(find common ui "${programs[@]}" deploy -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ $crossings -gt 0 ]; then
  echo "$crossings include(s) cross a layer the wrong way"
  exit 1
fi
echo "layers: no include crosses a layer the wrong way"
