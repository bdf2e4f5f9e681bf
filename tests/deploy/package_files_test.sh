#!/usr/bin/env bash
# The package folder and its Windows Installer package as scripts/package.sh
# makes them from one build, read without Wine:
#   package_files_test.sh BIN_FOLDER PROGRAM_VERSION
# - every PE file and the .msi carry a SHA-256 Authenticode signature that
#   verifies against the sample signer, and a file changed after signing
#   fails; no private key is left anywhere; the actions' DLL imports system
#   DLLs only;
# - with SIGN_PKCS12 and SIGN_PASSWORD_FILE the vendor's key signs instead;
# - the package's tables: the actions without impersonation and where they
#   run, the upgrade rows, the shortcuts, the folder, every file.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$1
version=$2
. "$root/scripts/wine-env.sh"
# The sample signer, offline; the vendor's runs below set their own key.
unset SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
check() {  # check "what" actual expected
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s\n  expected: %q\n  actual:   %q\n' "$1" "$3" "$2"
  fi
}

case $(pravik_pe_arch "$bin/packsetup.exe") in
  win32) arch=x86 template="Intel;1033" program_files=ProgramFilesFolder bits=0
    upgrade_code="{3627271B-AA98-474A-AB0E-133595276EB1}" ;;
  win64) arch=x64 template="x64;1033" program_files=ProgramFiles64Folder bits=256
    upgrade_code="{0D5493EB-AFD7-4141-AB16-B56972F17F8A}" ;;
  *) echo "no Windows build at $bin" >&2; exit 1 ;;
esac

# Made with a temporary folder of its own, which must be empty afterwards:
# the signer's key is thrown away.
package=$tmp/package
mkdir "$tmp/scratch"
TMPDIR=$tmp/scratch bash "$root/scripts/package.sh" "$bin" "$package" >/dev/null || { echo "FAIL: package.sh"; exit 1; }
msi=$package/PravikPrinterUtilities-$arch.msi
check "the scratch folder is empty" "$(ls -A "$tmp/scratch")" ""
check "no private key in the package" "$(grep -rl "PRIVATE KEY" "$package")" ""
[ -f "$msi" ] || { echo "FAIL: no $msi"; exit 1; }

# verify FILE CERTIFICATE: osslsigncode's verdict and the signature's digest.
verify() {
  local out
  out=$(osslsigncode verify -CAfile "$2" -in "$1" 2>&1)
  local rc=$?
  echo "$rc $(echo "$out" | sed -n 's/^Message digest algorithm *: *//p' | head -n 1)"
}
signed=()
while IFS= read -r file; do
  pravik_pe_arch "$file" >/dev/null && signed+=("$file")
done < <(find "$package" -type f | LC_ALL=C sort)
check "the PE files found" "$(printf '%s\n' "${signed[@]##*/}" | tr '\n' ' ')" \
  "devcon_x32.exe devcon_x64.exe dpinst_x32.exe dpinst_x64.exe packpurge.exe packsetup.exe pickerbox.exe portwizard.exe tunedeck.exe tuneprofile.exe "
signed+=("$msi")
for file in "${signed[@]}"; do
  check "${file##*/}: signed by the sample signer, SHA-256" "$(verify "$file" "$package/pravik_test.crt")" "0 SHA256"
done
# The actions' DLL inside the package is signed too.
msiinfo extract "$msi" Binary.PravikActions >"$tmp/actions.dll"
check "the package's actions: signed" "$(verify "$tmp/actions.dll" "$package/pravik_test.crt")" "0 SHA256"

# The DLL the installer loads imports system DLLs only at load time, and
# exports its actions by the names the CustomAction table gives.
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
dll_table() { "$objdump" -p "$tmp/actions.dll" | sed -n "$1" | LC_ALL=C sort | tr '\n' ' '; }
check "the actions' DLL: its load-time imports" \
  "$(dll_table 's/^[[:space:]]*DLL Name: \(.*\)/\L\1/p')" "advapi32.dll kernel32.dll msi.dll msvcrt.dll user32.dll "
check "the actions' DLL: its exports" "$(dll_table 's/^[[:space:]]*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_@]*\)$/\1/p')" \
  "CheckLanguage CheckRestart RunPackpurge RunPacksetup "

# A byte changed in a program's code, and a row added to the package's
# tables, each after signing: the signature no longer holds.
cp "$package/packsetup.exe" "$tmp/changed.exe"
size=$(stat -c %s "$tmp/changed.exe")
printf '\x90' | dd of="$tmp/changed.exe" bs=1 seek=$((size / 3)) conv=notrunc status=none
check "a changed program fails" "$(verify "$tmp/changed.exe" "$package/pravik_test.crt" | cut -d' ' -f1)" 1
cp "$msi" "$tmp/changed.msi"
printf 'Property\tValue\r\ns72\tl0\r\nProperty\tProperty\r\nLANGUAGE\tenglish\r\n' >"$tmp/Property.idt"
msiinfo export "$msi" Property | tail -n +4 >>"$tmp/Property.idt"
msibuild "$tmp/changed.msi" -i "$tmp/Property.idt"
check "the changed package has the new row" "$(msiinfo export "$tmp/changed.msi" Property | grep -c '^LANGUAGE')" 1
check "a changed package fails" "$(verify "$tmp/changed.msi" "$package/pravik_test.crt" | cut -d' ' -f1)" 1

# A vendor's own key, its password in a file: it signs, the sample signer no
# longer does.
mkdir "$tmp/vendor"
printf 'a vendor secret\n' >"$tmp/vendor/password"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/vendor/key.pem" -out "$tmp/vendor/vendor.crt" -days 30 \
  -subj "/O=Vendor/CN=Vendor code signing" -addext extendedKeyUsage=codeSigning 2>/dev/null
openssl pkcs12 -export -inkey "$tmp/vendor/key.pem" -in "$tmp/vendor/vendor.crt" -out "$tmp/vendor/vendor.p12" \
  -passout "file:$tmp/vendor/password"
SIGN_PKCS12=$tmp/vendor/vendor.p12 SIGN_PASSWORD_FILE=$tmp/vendor/password \
  bash "$root/scripts/package.sh" "$bin" "$tmp/vendor_package" >/dev/null || echo "FAIL: package.sh with a vendor's key"
for file in packsetup.exe "PravikPrinterUtilities-$arch.msi"; do
  check "vendor's key: $file signed by it" "$(verify "$tmp/vendor_package/$file" "$tmp/vendor/vendor.crt")" "0 SHA256"
  check "vendor's key: $file not by the sample signer" \
    "$(verify "$tmp/vendor_package/$file" "$tmp/vendor_package/pravik_test.crt" | cut -d' ' -f1)" 1
done
check "vendor's key: a wrong password signs nothing" \
  "$(SIGN_PKCS12=$tmp/vendor/vendor.p12 SIGN_PASSWORD_FILE=$tmp/vendor/key.pem \
     bash "$root/scripts/package.sh" "$bin" "$tmp/refused" >/dev/null 2>&1; echo $?)" 1

# table NAME: the package's table without its three header lines, tabs kept.
table() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4 | LC_ALL=C sort; }
column() { cut -f"$1"; }

check "summary: the platform" "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" "$template"
check "product version: the programs' version" \
  "$(table Property | awk -F'\t' '$1 == "ProductVersion" { print $2 }')" "$version"
check "per machine" "$(table Property | awk -F'\t' '$1 == "ALLUSERS" { print $2 }')" 1
check "LANGUAGE passed on to the server side" \
  "$(table Property | awk -F'\t' '$1 == "SecureCustomProperties" { print $2 }')" \
  "WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;LANGUAGE"
check "upgrade code" "$(table Property | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')" "$upgrade_code"
# Versions up to this one's are removed (a rebuild of the same version
# included: 1 + 512, features migrated); a newer one is only detected, and
# the launch condition refuses it.
check "upgrade table" "$(table Upgrade)" "$upgrade_code		$version		513		WIX_UPGRADE_DETECTED
$upgrade_code	$version			2		WIX_DOWNGRADE_DETECTED"
check "launch condition" "$(table LaunchCondition)" \
  "NOT WIX_DOWNGRADE_DETECTED	A newer version of Pravik Printer Utilities is already installed."
# The DLL's actions: 1 (a DLL in the Binary table), deferred 1024, without
# impersonation 2048; 51 sets a deferred action's data. (wixl sets 2048 on
# the immediate ones too, where the installer does not heed it.)
check "custom actions" "$(table CustomAction | column 1-4)" "CheckLanguage	2049	PravikActions	CheckLanguage
CheckRestart	2049	PravikActions	CheckRestart
RunPackpurge	3073	PravikActions	RunPackpurge
RunPacksetup	3073	PravikActions	RunPacksetup
SetRunPackpurge	2099	RunPackpurge	[INSTALLDIR]|
SetRunPacksetup	2099	RunPacksetup	[INSTALLDIR]|[LANGUAGE]"
# Where each runs: the language is checked before anything is installed, the
# remover runs before any file goes, the installer after the files are in
# place and before the installation ends, the restart check after it.
order=$(msiinfo export "$msi" InstallExecuteSequence | tr -d '\r' | tail -n +4 | sort -t$'\t' -k3 -n |
  awk -F'\t' '{ printf "%s%s%s\n", $1, ($2 == "" ? "" : " if "), $2 }' |
  grep -E '^(CheckLanguage|InstallInitialize|RemoveExistingProducts|SetRunPackpurge|RunPackpurge|RemoveFiles|InstallFiles|SetRunPacksetup|RunPacksetup|InstallFinalize|CheckRestart|ScheduleReboot)( |$)')
check "sequence" "$order" 'CheckLanguage if NOT Installed AND NOT REMOVE
InstallInitialize
RemoveExistingProducts
SetRunPackpurge if REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE
RunPackpurge if REMOVE~="ALL" AND NOT UPGRADINGPRODUCTCODE
RemoveFiles
InstallFiles
SetRunPacksetup if NOT Installed AND NOT REMOVE
RunPacksetup if NOT Installed AND NOT REMOVE
InstallFinalize
CheckRestart if NOT Installed AND NOT REMOVE
ScheduleReboot if PravikRestart'
check "shortcuts" "$(table Shortcut | column 2-5,12)" "ShortcutFolder	Printer chooser	Shortcuts	[INSTALLDIR]pickerbox.exe	INSTALLDIR
ShortcutFolder	Printer install wizard	Shortcuts	[INSTALLDIR]portwizard.exe	INSTALLDIR"
check "the folder" "$(table Directory | awk -F'\t' '$1 == "INSTALLDIR" || $1 == "ShortcutFolder"')" \
  "INSTALLDIR	$program_files	Pravik
ShortcutFolder	ProgramMenuFolder	Pravik Printer Utilities"
# Every file of the folder but the package itself, each in a component of
# the package's processor.
check "every file" "$(table File | column 3 | sed 's/.*|//' | LC_ALL=C sort | tr '\n' ' ')" \
  "$(cd "$package" && find . -type f ! -name '*.msi' -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')"
check "components of the package's processor" \
  "$(table Component | awk -F'\t' -v bits=$bits '($4 % 512 >= 256 ? 256 : 0) != bits' | column 1)" ""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
