#!/usr/bin/env bash
# Lists each program's load-time imports against the allowed ones. Windows
# resolves them before the program's first statement, looking in the
# program's own folder first, so only what must be there by then may be
# imported: kernel32, user32, gdi32, advapi32 and the C runtime. Everything
# else is delay-loaded (cmake/PravikDelayLoad.cmake) or loaded by
# LoadLibraryExW, after LoadDllsFromSystemFolderOnly, from the system folder.
# Then checks that each delay-loaded function a program calls kept its stub:
# the import address starts out at the stub, and without it the first call
# jumps to address zero (the x86 linker drops stubs nobody names).
#   check-imports.sh BIN_FOLDER [PROGRAM...]   (the suite's six by default)
# prints "program: DLL ..." for each, then one line per import outside the
# list and per missing stub; exit code 1 when there is one, 2 when a program
# is missing.
set -u
bin=$1
shift
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(tunedeck portwizard pickerbox packsetup packpurge tuneprofile)
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v i686-w64-mingw32-objdump || command -v objdump)
nm=$(command -v x86_64-w64-mingw32-nm || command -v i686-w64-mingw32-nm || command -v nm)
allowed='^(kernel32|user32|gdi32|advapi32|msvcrt)\.dll$'

# zero_slots FILE: the import addresses ("__imp_" symbols, from nm on
# standard input) whose slot in FILE holds zero. A load-time import's slot
# holds its name's address until the loader fills it; a delay-loaded one's
# holds its stub's. Only a stub the linker dropped leaves zero.
zero_slots() {
  python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 60)[0]
sections, optional = struct.unpack_from("<H12xH", data, pe + 6)
magic = struct.unpack_from("<H", data, pe + 24)[0]
wide = magic == 0x20B
base = struct.unpack_from("<Q", data, pe + 48)[0] if wide else struct.unpack_from("<I", data, pe + 52)[0]
table = pe + 24 + optional
ranges = []
for i in range(sections):
    size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
    ranges.append((rva, max(size, raw_size), raw))
for line in sys.stdin:
    fields = line.split()
    if len(fields) != 3 or fields[1] != "I" or not fields[2].startswith("__imp_"):
        continue
    rva = int(fields[0], 16) - base
    for start, size, raw in ranges:
        if start <= rva < start + size:
            slot = data[raw + rva - start : raw + rva - start + (8 if wide else 4)]
            if slot.strip(b"\0") == b"":
                print(fields[2][len("__imp_"):])
' "$1"
}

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
  while IFS= read -r stub; do
    echo "$program calls $stub without its delay-load stub"
    [ $status = 0 ] && status=1
  done < <("$nm" "$file" | zero_slots "$file")
done
exit $status
