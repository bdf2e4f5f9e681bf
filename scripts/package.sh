#!/usr/bin/env bash
# Lays out the folder a user would unzip, from one Windows build:
#   package.sh BIN_FOLDER OUT_FOLDER
# the suite's programs built so far, the sample driver package (driver/,
# install_papers.ini), its signer's certificate and the INF's catalogue signed
# with it, and, where a real package carries the driver kit's devcon and
# dpinst, our stand-ins for them. The folder is made afresh each time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$1
out=$2
rm -rf "$out"

# The installer trusts only the certificate that signed the catalogue an INF
# names. The sample package's signer is made here each time, limited to code
# signing and three years; its key lives only in a temporary folder for this
# run, so no private key is ever kept. The catalogue is a PKCS #7 signed
# message over the driver files' hashes, as a real one is over its list.
sign_package() {
  local package=$1 keys
  keys=$(mktemp -d)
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
  (cd "$package/driver" && sha256sum -- *) >"$keys/list"
  if ! openssl req -x509 -config "$keys/request.cnf" -newkey rsa:2048 -nodes -keyout "$keys/key.pem" \
      -out "$package/pravik_test.crt" -days 1095 2>"$keys/log" ||
    ! openssl cms -sign -binary -nodetach -outform DER -md sha256 -in "$keys/list" \
      -signer "$package/pravik_test.crt" -inkey "$keys/key.pem" -out "$package/driver/pravik.cat" 2>>"$keys/log"; then
    cat "$keys/log" >&2
    rm -rf "$keys"
    exit 1
  fi
  rm -rf "$keys"
}
mkdir -p "$out"
for program in tunedeck portwizard pickerbox packsetup packpurge tuneprofile; do
  if [ -f "$bin/$program.exe" ]; then cp "$bin/$program.exe" "$out/"; fi
done
for tool in devcon_x64 devcon_x32 dpinst_x64 dpinst_x32; do
  cp "$bin/$tool.exe" "$out/"
done
cp -r "$root/sim/package/." "$out/"
sign_package "$out"
echo "package: $out ($(ls "$out" | tr '\n' ' '))"
