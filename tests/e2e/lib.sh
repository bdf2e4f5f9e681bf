# Helpers for end-to-end scenarios: run real .exe files under Wine and count checks.
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The build under test, and the prefix of its architecture for what runs
# without a program file (reg).
BIN=${BIN:-$(. "$E2E_ROOT/scripts/wine-env.sh" && pravik_win_bin "$PRAVIK_WINE_ARCH")}
PRAVIK_WINE_ARCH=$(. "$E2E_ROOT/scripts/wine-env.sh" && pravik_pe_arch "$BIN/tunedeck.exe") || {
  echo "no Windows build at $BIN" >&2
  exit 1
}
export PRAVIK_WINE_ARCH
# The package folders of the tests are signed by the sample signer, offline:
# a vendor's key or timestamp service set for a release build stays out.
unset SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL
WINE_RUN=$E2E_ROOT/scripts/wine-run
E2E_TMP=$(mktemp -d)
trap 'rm -rf "$E2E_TMP"' EXIT
passed=0
failed=0

# winpath FILE: the Windows path of a Unix path (Wine maps Z: to /).
winpath() { echo "Z:${1//\//\\}"; }

check() {  # check "what" actual expected
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s\n  expected: %q\n  actual:   %q\n' "$1" "$3" "$2"
  fi
}

# Sets or clears HKLM\SOFTWARE\Selmar\Printer drv_language in the prefix.
set_drv_language() {
  if [ -z "$1" ]; then
    "$WINE_RUN" reg delete 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /f >/dev/null 2>&1 || true
  else
    "$WINE_RUN" reg add 'HKLM\SOFTWARE\Selmar\Printer' /v drv_language /d "$1" /f >/dev/null 2>&1
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
