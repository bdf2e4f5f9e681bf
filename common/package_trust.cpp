/*
 * Plans which certificate files of a driver package belong in which certificate store, reading
 * just enough DER to link catalogues to certificates. PlanPackageTrust parses the .crt files once,
 * then takes each INF through CataloguePath and ReadCatalogueSigner, finds the file that matches
 * the signer and climbs by issuer name towards a self-issued root. The parsers share Take, which
 * consumes elements from the front of a view. Matching goes by names, serial numbers and key
 * identifiers, and the result is only a plan: no store is changed here.
 */
#include "common/package_trust.h"

#include <algorithm>
#include <cstdint>

#include "common/driver_catalogue.h"
#include "common/profile.h"
#include "common/text_file.h"

namespace pravik {
namespace {

// One DER element: its tag byte, its content, and the whole element.
struct Der {
  uint8_t tag = 0;
  // Both views point into the parsed buffer, which must outlive the element; results that leave
  // the parsers are copied into strings.
  std::string_view content;
  std::string_view whole;
};

constexpr uint8_t kInteger = 0x02, kOctetString = 0x04, kOid = 0x06, kSequence = 0x30, kSet = 0x31;
// Context-specific tags: 0x80 is the class and 0x20 marks a constructed element, so 0xA0 and 0xA3
// are constructed [0] and [3], and 0x80 is a primitive [0].
constexpr uint8_t kExplicit0 = 0xA0, kExplicit3 = 0xA3, kImplicitKeyId = 0x80;

// Takes the element at the front of `in`. Only DER: one tag byte (no
// high tag numbers), a definite length in at most four bytes, within `in`.
std::optional<Der> Take(std::string_view& in) {
  if (in.size() < 2) return std::nullopt;
  const auto tag = static_cast<uint8_t>(in[0]);
  if ((tag & 0x1F) == 0x1F) return std::nullopt;
  size_t at = 1;
  size_t length = static_cast<uint8_t>(in[at++]);
  if (length & 0x80) {
    // The low seven bits count the length bytes that follow: 30 82 01 0A has two, giving 0x010A =
    // 266 bytes of content after a 4-byte header. A count of 0 is BER's indefinite length, which
    // DER forbids.
    const size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 4 || in.size() < at + bytes) return std::nullopt;
    length = 0;
    for (size_t i = 0; i < bytes; ++i) length = length << 8 | static_cast<uint8_t>(in[at++]);
  }
  // Comparing with what is left avoids the sum at + length, which could overflow where size_t has
  // 32 bits.
  if (length > in.size() - at) return std::nullopt;
  Der element{tag, in.substr(at, length), in.substr(0, at + length)};
  in.remove_prefix(at + length);
  return element;
}

std::optional<Der> Take(std::string_view& in, uint8_t tag) {
  // Works on a copy, so `in` does not move when the tag differs. Callers rely on this to try an
  // optional field and carry on with the next one.
  std::string_view rest = in;
  std::optional<Der> element = Take(rest);
  if (!element || element->tag != tag) return std::nullopt;
  in = rest;
  return element;
}

// The element that must be all of `in`.
std::optional<Der> Only(std::string_view in, uint8_t tag) {
  std::optional<Der> element = Take(in, tag);
  if (!in.empty()) return std::nullopt;
  return element;
}

// 2.5.29.14, subjectKeyIdentifier; 1.2.840.113549.1.7.2, signedData.
constexpr std::string_view kKeyIdOid("\x55\x1D\x0E", 3);
// The first two numbers share a byte, 1 * 40 + 2 = 0x2A. Larger ones are split into base-128
// digits with the high bit set on all but the last: 840 = 6 * 128 + 72 becomes 86 48.
constexpr std::string_view kSignedDataOid("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 9);

// The subject key identifier among a certificate's extensions; empty when
// there is none.
std::string KeyIdOf(std::string_view extensions) {
  std::optional<Der> list = Only(extensions, kSequence);
  if (!list) return {};
  std::string_view rest = list->content;
  while (std::optional<Der> extension = Take(rest, kSequence)) {
    std::string_view fields = extension->content;
    std::optional<Der> oid = Take(fields, kOid);
    if (!oid || oid->content != kKeyIdOid) continue;
    // The flag is optional, so the result is ignored; when it is absent, fields stays where it is.
    Take(fields, 0x01);  // critical
    std::optional<Der> value = Take(fields, kOctetString);
    if (!value) return {};
    // The extension's value is itself DER inside an octet string, hence a second octet string
    // within the first.
    std::optional<Der> id = Only(value->content, kOctetString);
    return id ? std::string(id->content) : std::string();
  }
  return {};
}

std::optional<CertificateId> ParseCertificate(std::string_view der) {
  std::optional<Der> certificate = Only(der, kSequence);
  if (!certificate) return std::nullopt;
  std::string_view fields = certificate->content;
  std::optional<Der> tbs = Take(fields, kSequence);
  if (!tbs) return std::nullopt;
  std::string_view t = tbs->content;
  Take(t, kExplicit0);  // version
  // Each step runs only if the one before succeeded, so testing key at the end covers them all.
  std::optional<Der> serial = Take(t, kInteger);
  std::optional<Der> algorithm = serial ? Take(t, kSequence) : std::nullopt;
  std::optional<Der> issuer = algorithm ? Take(t, kSequence) : std::nullopt;
  std::optional<Der> validity = issuer ? Take(t, kSequence) : std::nullopt;
  std::optional<Der> subject = validity ? Take(t, kSequence) : std::nullopt;
  std::optional<Der> key = subject ? Take(t, kSequence) : std::nullopt;
  if (!key) return std::nullopt;
  // The names are kept whole, tag and length included, so that issuer and subject can be compared
  // byte for byte.
  CertificateId id{std::string(issuer->whole), std::string(serial->content), std::string(subject->whole), {},
                   std::string(certificate->whole)};
  // Of the optional fields after the key only the extensions are used, but the others must still
  // parse, or the certificate is refused.
  while (!t.empty()) {
    std::optional<Der> optional = Take(t);
    if (!optional) return std::nullopt;
    if (optional->tag == kExplicit3) id.keyId = KeyIdOf(optional->content);
  }
  return id;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Base64 with blanks and line ends anywhere and "=" padding at the end only.
std::optional<std::string> Base64Decode(std::string_view text) {
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  bool padded = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || padded) return std::nullopt;
    bits = bits << 6 | static_cast<uint32_t>(value);
    // Four characters carry 24 bits, which make three bytes: "TWFu" has the values 19, 22, 5, 46
    // and gives "Man".
    if (++count == 4) {
      bytes += static_cast<char>(bits >> 16);
      bytes += static_cast<char>(bits >> 8);
      bytes += static_cast<char>(bits);
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character holds 6 bits, too few for a byte.
  if (count == 1) return std::nullopt;
  // Two characters hold 12 bits, of which the low 4 are filler: "TQ" is 19 * 64 + 16 = 1232, and
  // 1232 >> 4 = 77, "M". Three hold 18 bits with 2 of filler, hence the shifts by 10 and 2.
  if (count == 2) bytes += static_cast<char>(bits >> 4);
  if (count == 3) {
    bytes += static_cast<char>(bits >> 10);
    bytes += static_cast<char>(bits >> 2);
  }
  return bytes;
}

// The DER of the one PEM certificate in `text`; nothing when there is none
// or more than one.
std::optional<std::string> PemCertificate(std::string_view text) {
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";
  const size_t begin = text.find(kBegin);
  if (begin == std::string_view::npos) return std::nullopt;
  const size_t body = begin + kBegin.size();
  const size_t end = text.find(kEnd, body);
  if (end == std::string_view::npos) return std::nullopt;
  // Any second block (of whatever kind) would be imported too.
  if (text.find("-----BEGIN", end) != std::string_view::npos) return std::nullopt;
  return Base64Decode(text.substr(body, end - body));
}

std::string RelativeTo(std::string_view folder, const std::string& path) {
  return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

}  // namespace

std::optional<CertificateId> ReadCertificateFile(std::string_view bytes) {
  // A file may hold raw DER or PEM text around it; DER is tried first, and both ways end in
  // ParseCertificate.
  if (std::optional<CertificateId> id = ParseCertificate(bytes)) return id;
  if (bytes.find("-----BEGIN") == std::string_view::npos) return std::nullopt;
  const std::optional<std::string> der = PemCertificate(bytes);
  return der ? ParseCertificate(*der) : std::nullopt;
}

// Walks from the PKCS #7 wrapper through SignedData to the first SignerInfo, whose second field
// names the signer's certificate by issuer and serial number or by key identifier. Further signers
// are not looked at.
std::optional<SignerId> ReadCatalogueSigner(std::string_view bytes) {
  std::optional<Der> info = Only(bytes, kSequence);
  if (!info) return std::nullopt;
  std::string_view fields = info->content;
  std::optional<Der> type = Take(fields, kOid);
  if (!type || type->content != kSignedDataOid) return std::nullopt;
  std::optional<Der> wrapped = Take(fields, kExplicit0);
  std::optional<Der> signedData = wrapped ? Only(wrapped->content, kSequence) : std::nullopt;
  if (!signedData) return std::nullopt;
  std::string_view s = signedData->content;
  // Version, digest algorithms and signed content are taken only to get past them.
  if (!Take(s, kInteger) || !Take(s, kSet) || !Take(s, kSequence)) return std::nullopt;
  // Certificates ([0]) and revocation lists ([1]) may come before the
  // signers, which are the last field.
  std::optional<Der> signers;
  while (!s.empty()) {
    // Overwritten on each round, so it ends up holding the last field, which must then be a set.
    signers = Take(s);
    if (!signers) return std::nullopt;
  }
  if (!signers || signers->tag != kSet) return std::nullopt;
  std::string_view list = signers->content;
  std::optional<Der> signer = Take(list, kSequence);
  if (!signer) return std::nullopt;
  std::string_view f = signer->content;
  if (!Take(f, kInteger)) return std::nullopt;
  std::optional<Der> id = Take(f);
  if (!id) return std::nullopt;
  if (id->tag == kImplicitKeyId) {
    // SignerMatches reads an empty keyId as "compare issuer and serial", so an empty identifier
    // must not get that far.
    if (id->content.empty()) return std::nullopt;
    return SignerId{{}, {}, std::string(id->content)};
  }
  if (id->tag != kSequence) return std::nullopt;
  std::string_view pair = id->content;
  std::optional<Der> issuer = Take(pair, kSequence);
  std::optional<Der> serial = issuer ? Take(pair, kInteger) : std::nullopt;
  if (!serial || !pair.empty()) return std::nullopt;
  return SignerId{std::string(issuer->whole), std::string(serial->content), {}};
}

bool SignerMatches(const SignerId& signer, const CertificateId& certificate) {
  // A certificate without a key identifier has an empty keyId, which cannot equal the non-empty
  // one tested here.
  if (!signer.keyId.empty()) return signer.keyId == certificate.keyId;
  return signer.issuer == certificate.issuer && signer.serial == certificate.serial;
}

std::string CataloguePath(FileSystem& fs, const AnsiCodec& codec, std::string_view infPath) {
  const std::optional<std::string> bytes = fs.ReadAll(infPath);
  if (!bytes) return {};
  std::string name = Profile::Parse(DecodeTextFile(*bytes, codec)).Value("Version", "CatalogFile");
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  // Only a file beside the INF: a name with a folder in it could reach
  // anywhere.
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") return {};
  const size_t slash = infPath.rfind('\\');
  return std::string(infPath.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) + name;
}

TrustPlan PlanPackageTrust(FileSystem& fs, const AnsiCodec& codec, std::string_view programFolder,
                           const std::vector<std::string>& infFiles) {
  struct Found {
    std::string path;
    std::optional<CertificateId> id;
    bool taken = false;
  };
  std::vector<std::string> paths;
  FindPackageFiles(fs, programFolder, "*.crt", paths);
  // Filled completely before the search starts: find and chain hold pointers to its elements,
  // which further growth would invalidate.
  std::vector<Found> found;
  for (std::string& path : paths) {
    const std::optional<std::string> bytes = fs.ReadAll(path);
    // An unreadable or unparsable file stays in the list without an id; it matches nothing and
    // ends up among the skipped.
    found.push_back({std::move(path), bytes ? ReadCertificateFile(*bytes) : std::nullopt});
  }
  // The first file that matches, unless another one matches with a
  // different certificate.
  auto find = [&found](auto&& matches) -> Found* {
    Found* first = nullptr;
    for (Found& f : found) {
      if (!f.id || !matches(*f.id)) continue;
      if (first == nullptr) {
        first = &f;
      } else if (first->id->der != f.id->der) {
        return nullptr;
      }
    }
    return first;
  };

  TrustPlan plan;
  std::vector<TrustAddition> roots, issuers, publishers;
  auto add = [](std::vector<TrustAddition>& to, const Found& f, std::string_view store) {
    // INF files often share a signer or an issuer; each file enters a given list once.
    const bool known = std::any_of(to.begin(), to.end(), [&f](const TrustAddition& a) { return a.path == f.path; });
    if (!known) to.push_back({f.path, std::string(store)});
  };
  for (const std::string& inf : infFiles) {
    const std::string catalogue = CataloguePath(fs, codec, inf);
    const std::optional<std::string> bytes = catalogue.empty() ? std::nullopt : fs.ReadAll(catalogue);
    const std::optional<SignerId> signer = bytes ? ReadCatalogueSigner(*bytes) : std::nullopt;
    Found* signerFile = signer ? find([&signer](const CertificateId& c) { return SignerMatches(*signer, c); }) : nullptr;
    // Every earlier failure arrives here: no usable catalogue name, an unreadable or unparsable
    // catalogue, or no single matching certificate.
    if (!signerFile) {
      plan.unsignedInfs.push_back(RelativeTo(programFolder, inf));
      continue;
    }
    add(publishers, *signerFile, kPublisherStore);
    // Up the chain by issuer name to a self-issued root, each certificate
    // once (a loop of names ends where it closes).
    std::vector<const Found*> chain{signerFile};
    // With signer A issued by B, and B by the self-issued R, the chain is A, B, R: A goes to the
    // publishers, B to the issuers, R to the roots. If no single file matches an issuer, the chain
    // stops short and its members are still added.
    while (!chain.back()->id->SelfIssued()) {
      const std::string& issuer = chain.back()->id->issuer;
      Found* next = find([&issuer](const CertificateId& c) { return c.subject == issuer; });
      if (!next || std::find(chain.begin(), chain.end(), next) != chain.end()) break;
      chain.push_back(next);
    }
    for (const Found* f : chain) {
      // Tested before the signer check, so a self-issued signer is listed as a root as well as a
      // publisher.
      if (f->id->SelfIssued()) {
        add(roots, *f, kRootStore);
      } else if (f != signerFile) {
        add(issuers, *f, kIssuerStore);
      }
    }
  }
  // Roots come out first, then issuers, then publishers, across all INF files.
  for (auto* list : {&roots, &issuers, &publishers}) {
    for (TrustAddition& a : *list) {
      // Must precede the move below, which takes a.path away.
      for (Found& f : found) f.taken = f.taken || f.path == a.path;
      plan.additions.push_back(std::move(a));
    }
  }
  for (const Found& f : found) {
    if (!f.taken) plan.skipped.push_back(f.path);
  }
  return plan;
}

}  // namespace pravik
