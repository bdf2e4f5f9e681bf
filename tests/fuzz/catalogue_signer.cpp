// The package's catalogue and certificates as the installer reads them to
// find its signer: DER and PEM from the package folder.
#include <string_view>

#include "common/package_trust.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<SignerId> signer = ReadCatalogueSigner(bytes)) {
    // Named one way or the other, and by what the message holds.
    FUZZ_CHECK(signer->keyId.empty() != signer->issuer.empty());
    FUZZ_CHECK(bytes.find(signer->issuer) != std::string_view::npos);
    FUZZ_CHECK(bytes.find(signer->keyId) != std::string_view::npos);
  }
  if (const std::optional<CertificateId> id = ReadCertificateFile(bytes)) {
    // Read again from its own DER, it is the same certificate.
    const std::optional<CertificateId> again = ReadCertificateFile(id->der);
    FUZZ_CHECK(again && again->issuer == id->issuer && again->serial == id->serial && again->der == id->der);
    FUZZ_CHECK(id->SelfIssued() == (id->issuer == id->subject));
  }
  return 0;
}
