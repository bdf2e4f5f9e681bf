#!/usr/bin/env bash
# Lays out the folder a user would unzip, from one Windows build:
#   package.sh BIN_FOLDER OUT_FOLDER
# the suite's programs built so far, the sample driver package (driver/,
# install_papers.ini), its signer's certificate and the INF's catalogue signed
# with it, and, where a real package carries the driver kit's devcon and
# dpinst, our stand-ins for them; then the Windows Installer package of that
# folder (PravikPrinterUtilities-x86.msi or -x64.msi), in it. Every PE file
# and the installer package carry an Authenticode signature (SHA-256): the
# sample signer's, or with SIGN_PKCS12=FILE a vendor's own key's, its
# password read from SIGN_PASSWORD_FILE=FILE; SIGN_TIMESTAMP_URL=URL has a
# timestamp service countersign each. The folder is made afresh each time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$1
out=$2
rm -rf "$out"
. "$root/scripts/wine-env.sh"

if [ -n "${SIGN_PKCS12:-}" ]; then
  if [ ! -f "$SIGN_PKCS12" ] || [ ! -f "${SIGN_PASSWORD_FILE:-}" ]; then
    echo "package: SIGN_PKCS12 needs the key's file and SIGN_PASSWORD_FILE the file of its password" >&2
    exit 1
  fi
fi

# The sample signer's key lives only in this temporary folder, for this run:
# no private key is ever kept.
keys=$(mktemp -d)
trap 'rm -rf "$keys"' EXIT
fail() {
  cat "$keys/log" >&2
  exit 1
}

# The installer trusts only the certificate that signed the catalogue an INF
# names. The sample package's signer is made here each time, limited to code
# signing and three years. The catalogue is a PKCS #7 signed message over the
# driver files' hashes, as a real one is over its list.
make_signer() {
  local package=$1
  cat >"$keys/request.cnf" <<'CNF'
[req]
distinguished_name = name
x509_extensions = signer
prompt = no
[name]
O = Selmar
CN = Pravik test signing (sample package)
[signer]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
CNF
  openssl req -x509 -config "$keys/request.cnf" -newkey rsa:2048 -nodes -keyout "$keys/key.pem" \
    -out "$package/pravik_test.crt" -days 1095 2>"$keys/log" || fail
}
sign_catalogue() {
  local package=$1
  (cd "$package/driver" && sha256sum -- *) >"$keys/list"
  openssl cms -sign -binary -nodetach -outform DER -md sha256 -in "$keys/list" \
    -signer "$package/pravik_test.crt" -inkey "$keys/key.pem" -out "$package/driver/pravik.cat" 2>>"$keys/log" || fail
}
# authenticode FILE: signs a PE file or an installer package in place. A
# password never stands on a command line: osslsigncode reads it from its file.
authenticode() {
  local signer=(-certs "$out/pravik_test.crt" -key "$keys/key.pem")
  [ -n "${SIGN_PKCS12:-}" ] && signer=(-pkcs12 "$SIGN_PKCS12" -readpass "$SIGN_PASSWORD_FILE")
  [ -n "${SIGN_TIMESTAMP_URL:-}" ] && signer+=(-ts "$SIGN_TIMESTAMP_URL")
  osslsigncode sign "${signer[@]}" -h sha256 -n "Pravik Printer Utilities" -in "$1" -out "$keys/signed" \
    >>"$keys/log" 2>&1 || fail
  cat "$keys/signed" >"$1"
  rm "$keys/signed"
}

mkdir -p "$out"
for program in tunedeck portwizard pickerbox packsetup packpurge tuneprofile; do
  if [ -f "$bin/$program.exe" ]; then cp "$bin/$program.exe" "$out/"; fi
done
for tool in devcon_x64 devcon_x32 dpinst_x64 dpinst_x32; do
  cp "$bin/$tool.exe" "$out/"
done
cp -r "$root/sim/package/." "$out/"
make_signer "$out"
# Signing changes a PE file, so the catalogue hashes the files once signed.
while IFS= read -r file; do
  pravik_pe_arch "$file" >/dev/null && authenticode "$file"
done < <(find "$out" -type f | LC_ALL=C sort)
sign_catalogue "$out"

# The installer package holds the signed folder and its own signed actions.
case $(pravik_pe_arch "$out/packsetup.exe") in
  win32) msi=$out/PravikPrinterUtilities-x86.msi ;;
  *) msi=$out/PravikPrinterUtilities-x64.msi ;;
esac
cp "$bin/pravik_msi_actions.dll" "$keys/actions.dll"
authenticode "$keys/actions.dll"
bash "$root/scripts/build-msi.sh" "$out" "$keys/actions.dll" "$keys/package.msi" 2>"$keys/log" || fail
authenticode "$keys/package.msi"
mv "$keys/package.msi" "$msi"
echo "package: $out ($(ls "$out" | tr '\n' ' '))"
