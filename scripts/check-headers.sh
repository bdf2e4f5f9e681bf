#!/usr/bin/env bash
# Checks the headers of every program file in a folder (cmake/PravikHeaders.cmake
# says why each is there): subsystem version 6.1 or later, terminal-server
# aware, large-address-aware when 32-bit, and a manifest resource that asks
# for an execution level.
#   check-headers.sh BIN_FOLDER
# prints one line per file and fault ("NAME.exe: not terminal-server aware");
# exit code 1 when there is one, 2 when the folder holds no program.
set -u
bin=$1
shopt -s nullglob
files=("$bin"/*.exe)
[ ${#files[@]} -gt 0 ] || { echo "no program in $bin"; exit 2; }
python3 - "${files[@]}" <<'PY'
import os, re, struct, sys

def faults(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 60)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return ["no PE header"]
    machine, sections, characteristics = struct.unpack_from("<H H 12x 2x H", data, pe + 4)
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    wide = struct.unpack_from("<H", data, opt)[0] == 0x20B
    major, minor = struct.unpack_from("<HH", data, opt + 48)
    dll_characteristics = struct.unpack_from("<H", data, opt + 70)[0]
    found = []
    if (major, minor) < (6, 1):
        found.append("subsystem version %d.%d, not 6.1" % (major, minor))
    if not dll_characteristics & 0x8000:
        found.append("not terminal-server aware")
    if not wide and not characteristics & 0x20:
        found.append("not large-address-aware")
    directories = opt + (112 if wide else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = opt + optional_size
    ranges = []
    for i in range(sections):
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        ranges.append((rva, max(size, raw_size), raw))
    def at(rva):
        for start, size, raw in ranges:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address outside the sections")
    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, offset + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, offset + 16 + 8 * i)
            yield ident, target
    manifest = None
    if resource_rva:
        root = at(resource_rva)
        for ident, target in entries(root):
            if ident != 24 or not target & 0x80000000:
                continue
            for _, name in entries(root + (target & 0x7FFFFFFF)):
                for _, leaf in entries(root + (name & 0x7FFFFFFF)):
                    rva, size = struct.unpack_from("<II", data, root + leaf)
                    manifest = data[at(rva):at(rva) + size]
    if manifest is None:
        found.append("no manifest")
    elif not re.search(rb'<requestedExecutionLevel\s[^>]*level="(asInvoker|requireAdministrator|highestAvailable)"',
                       manifest):
        found.append("a manifest without an execution level")
    return found

status = 0
for path in sys.argv[1:]:
    for fault in faults(path):
        print("%s: %s" % (os.path.basename(path), fault))
        status = 1
sys.exit(status)
PY
