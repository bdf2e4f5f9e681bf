#!/usr/bin/env bash
# Lists each program's load-time imports against the allowed ones. Windows
# resolves them before the program's first statement, looking in the
# program's own folder first, so only what must be there by then may be
# imported: kernel32, user32, gdi32, advapi32 and the C runtime. Everything
# else is delay-loaded (cmake/PravikDelayLoad.cmake) or loaded by
# LoadLibraryExW, after LoadDllsFromSystemFolderOnly, from the system folder.
#   check-imports.sh BIN_FOLDER [PROGRAM...]   (the suite's six by default)
# prints "program: DLL ..." for each, then one line per import outside the
# list; exit code 1 when there is one, 2 when a program is missing.
set -u
bin=$1
shift
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(tunedeck portwizard pickerbox packsetup packpurge tuneprofile)
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v i686-w64-mingw32-objdump || command -v objdump)
allowed='^(kernel32|user32|gdi32|advapi32|msvcrt)\.dll$'

status=0
for program in "${programs[@]}"; do
  file=$bin/$program.exe
  if [ ! -f "$file" ]; then
    echo "$program: no $file"
    status=2
    continue
  fi
  # The import directory only: delay-loaded DLLs are listed apart by objdump
  # ("DLL Name" under the delay import table is not printed by -p).
  imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
  echo "$program: $(echo "$imports" | tr '\n' ' ')"
  while IFS= read -r dll; do
    [ -n "$dll" ] || continue
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
      echo "$program imports $dll at load time"
      [ $status = 0 ] && status=1
    fi
  done <<<"$imports"
done
exit $status
