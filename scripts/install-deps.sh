#!/usr/bin/env bash
# Installs what the build and the test tiers need, only when something is
# missing; with the argument "fuzz" also what make fuzz needs.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd g++ || need+=(g++)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
have_pkg libgtest-dev || need+=(libgtest-dev)
have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
have_cmd i686-w64-mingw32-g++-posix || need+=(g++-mingw-w64-i686 mingw-w64-tools)
have_cmd x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64 mingw-w64-tools)
have_cmd wine || need+=(wine)
# Both loaders, but the 32-bit one only where the kernel executes 32-bit
# code: elsewhere Wine's 32-bit side could never start, and its hundreds of
# i386 packages (and the i386 package lists) would only cost the install.
# PRAVIK_WINE32=1 installs it all the same.
executes_32bit() {
  local elf out
  elf=$(mktemp)
  # A 91-byte static i386 program that only exits with 0 (_exit through int 0x80).
  printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5b\x00\x00\x00\x5b\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\x31\xdb\x31\xc0\x40\xcd\x80' >"$elf"
  chmod +x "$elf"
  out=$("$elf" 2>&1)
  local status=$?
  rm -f "$elf"
  # Only the kernel's refusal says no; a temporary folder mounted noexec
  # says nothing about the processor.
  [ $status = 0 ] || ! echo "$out" | grep -q "Exec format error"
}
if [ "${PRAVIK_WINE32:-0}" = 1 ] || executes_32bit; then
  have_pkg wine32:i386 || need+=(wine32:i386)
elif ! have_pkg wine32:i386; then
  echo "install-deps: this machine executes no 32-bit code: Wine's 32-bit side left out (PRAVIK_WINE32=1 adds it)"
fi
have_pkg wine64 || need+=(wine64)
have_cmd Xvfb || need+=(xvfb xauth)
have_cmd xdotool || need+=(xdotool)
have_cmd xdpyinfo || need+=(x11-utils)
have_cmd import || need+=(imagemagick)
have_pkg fonts-wqy-microhei || need+=(fonts-wqy-microhei)
have_pkg locales || need+=(locales)
# Discovery runs only in a network namespace of its own (scripts/netns-run).
have_cmd ip || need+=(iproute2)
have_cmd unshare || need+=(util-linux)
have_cmd python3 || need+=(python3)
# make package signs the sample package's catalogue with a key made then,
# every program with osslsigncode, and builds the Windows Installer packages
# with wixl (msiinfo and msibuild read and amend their tables).
have_cmd openssl || need+=(openssl)
have_cmd osslsigncode || need+=(osslsigncode)
have_cmd wixl || need+=(wixl)
have_cmd msiinfo || need+=(msitools)
# make bench compares the preview renderer with Pillow on the same job.
have_pkg python3-pil || need+=(python3-pil)
# make fuzz alone needs clang and its libFuzzer runtime.
if [ "${1:-}" = fuzz ]; then
  have_cmd clang++ || need+=(clang)
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
    need+=(libclang-rt-14-dev)
fi

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "install-deps: missing ${need[*]}; run as root" >&2
    exit 1
  fi
  echo "install-deps: installing ${need[*]}"
  if [[ " ${need[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Wine takes its locale from LANG, which glibc must know.
missing_locales=()
for l in zh_CN.UTF-8 en_US.UTF-8 de_DE.UTF-8; do
  norm=$(echo "$l" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$norm" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ] && [ "$(id -u)" = 0 ]; then
  for l in "${missing_locales[@]}"; do
    grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" >> /etc/locale.gen
  done
  locale-gen >/dev/null
fi
exit 0
