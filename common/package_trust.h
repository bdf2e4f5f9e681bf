// Which of the package's certificates the installer makes trusted, and where.
//
// A package folder is often an unzipped download, where any stray
// certificate may lie; the installer runs as administrator, and a machine
// root is trusted for TLS and code signing alike. So only the package's own
// signer is trusted: the certificate that signed the catalogue each INF file
// names ("CatalogFile=" in [Version], a PKCS #7 signed message beside the
// INF), and the issuers on its chain, all taken from the ".crt" files of the
// package. The signature itself is not verified here: the catalogue only
// names which certificate is the package's own; Windows checks the
// catalogue's signature against it when it installs the driver.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/text.h"

namespace pravik {

// What identifies a certificate: its issuer and serial number, and its
// subject and subject key identifier. Names are their DER bytes, compared
// whole; the serial is the INTEGER's content bytes.
struct CertificateId {
  std::string issuer;
  std::string serial;
  std::string subject;
  std::string keyId;  // empty when the certificate has no such extension
  std::string der;    // the whole certificate
  bool SelfIssued() const { return issuer == subject; }
};

// The one certificate a ".crt" file holds, DER or PEM ("BEGIN
// CERTIFICATE"); nothing when it holds none, more than one (certutil would
// add every one of them) or anything it cannot read.
std::optional<CertificateId> ReadCertificateFile(std::string_view bytes);

// The signer a catalogue names: by issuer and serial number, or by subject
// key identifier. Nothing when the file is no PKCS #7 signed message or has
// no signer.
struct SignerId {
  std::string issuer;
  std::string serial;
  std::string keyId;
};
std::optional<SignerId> ReadCatalogueSigner(std::string_view bytes);

// Whether a certificate is the one a signer names.
bool SignerMatches(const SignerId& signer, const CertificateId& certificate);

// certutil's stores: the chain's root, the issuers between it and the
// signer, and the signer itself as a trusted publisher (so that an
// unattended installation shows no trust prompt). A self-issued signer is
// its own root and goes to both.
inline constexpr std::string_view kRootStore = "root";
inline constexpr std::string_view kIssuerStore = "CA";
inline constexpr std::string_view kPublisherStore = "TrustedPublisher";

struct TrustAddition {
  std::string path;  // full path of the ".crt" file
  std::string store;
};

struct TrustPlan {
  std::vector<TrustAddition> additions;  // root first, the signer last
  std::vector<std::string> skipped;      // every other ".crt" file, full paths
  // The INF files (relative to the program folder) whose catalogue is
  // missing, unreadable or not signed, or whose signer's certificate is not
  // among the files or is not one: nothing is added for them.
  std::vector<std::string> unsignedInfs;
};

// The catalogue an INF file names: "CatalogFile" of [Version], beside the
// INF file; empty when it names none.
std::string CataloguePath(FileSystem& fs, const AnsiCodec& codec, std::string_view infPath);

// The plan for the package: the ".crt" files where the installer has always
// looked for them (the program folder and its direct subfolders), against
// the signers of the INF files' catalogues. Each file is added at most once.
// Where two different certificates answer to the same signer or issuer, the
// package's own cannot be told from a stray one: the chain ends before it
// (for the signer: nothing is added).
TrustPlan PlanPackageTrust(FileSystem& fs, const AnsiCodec& codec, std::string_view programFolder,
                           const std::vector<std::string>& infFiles);

}  // namespace pravik
