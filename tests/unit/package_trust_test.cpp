#include "common/package_trust.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/files_memory.h"
#include "tests/support/der_builder.h"

namespace pravik {
namespace {

using testing::DerCatalogue;
using testing::DerCertificate;
using testing::TestCertificate;
using Names = std::vector<std::string>;

const TestCertificate kRoot{"Selmar Root", "Selmar Root", "\x01", "root-key"};
const TestCertificate kIntermediate{"Selmar Root", "Selmar Issuing", "\x02", "issuing-key"};
const TestCertificate kSigner{"Selmar Issuing", "Selmar Drivers", "\x03", "signer-key"};
const TestCertificate kSelfSigned{"Pravik test signing", "Pravik test signing", "\x70\xF7", "self-key"};
const TestCertificate kStray{"Somebody", "Somebody", "\x03", "stray-key"};

constexpr const char* kInf = "C:\\pkg\\driver\\pravik.inf";

std::string InfNaming(const std::string& catalogue) {
  return "[Version]\r\nProvider=\"Selmar\"\r\nCatalogFile=" + catalogue + "\r\n";
}

struct Package {
  MemoryFiles files;
  Utf8AnsiCodec codec;
  TrustPlan Plan(const Names& infs = {kInf}) { return PlanPackageTrust(files, codec, "C:\\pkg\\", infs); }
};

std::vector<std::pair<std::string, std::string>> Additions(const TrustPlan& plan) {
  std::vector<std::pair<std::string, std::string>> list;
  for (const TrustAddition& a : plan.additions) list.emplace_back(a.store, a.path);
  return list;
}

TEST(CertificateFile, DerAndPemAreReadAlikeAndOnlyOneCertificateCounts) {
  const std::string der = DerCertificate(kSigner);
  const std::optional<CertificateId> id = ReadCertificateFile(der);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->serial, "\x03");
  EXPECT_EQ(id->keyId, "signer-key");
  EXPECT_EQ(id->issuer, testing::DerName("Selmar Issuing"));
  EXPECT_EQ(id->subject, testing::DerName("Selmar Drivers"));
  EXPECT_FALSE(id->SelfIssued());
  const std::optional<CertificateId> pem = ReadCertificateFile("Subject: Selmar Drivers\r\n" + testing::Pem(der));
  ASSERT_TRUE(pem);
  EXPECT_EQ(pem->der, der);

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case refused[] = {
      {"empty", ""},
      {"two PEM certificates: certutil would add both", testing::Pem(der) + testing::Pem(DerCertificate(kStray))},
      {"a PEM certificate and a key", testing::Pem(der) + "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"},
      {"DER with bytes after it", der + "x"},
      {"DER cut short", der.substr(0, der.size() - 1)},
      {"PEM with a broken letter", "-----BEGIN CERTIFICATE-----\nMII*\n-----END CERTIFICATE-----\n"},
      {"PEM without its end", testing::Pem(der).substr(0, 60)},
      {"a catalogue", DerCatalogue(kSigner)},
  };
  for (const Case& c : refused) EXPECT_FALSE(ReadCertificateFile(c.bytes)) << c.what;
}

TEST(CatalogueSigner, ByIssuerAndSerialOrByKeyId) {
  const std::optional<SignerId> bySerial = ReadCatalogueSigner(DerCatalogue(kSigner, false, {DerCertificate(kSigner)}));
  ASSERT_TRUE(bySerial);
  EXPECT_EQ(bySerial->issuer, testing::DerName("Selmar Issuing"));
  EXPECT_EQ(bySerial->serial, "\x03");
  EXPECT_TRUE(SignerMatches(*bySerial, *ReadCertificateFile(DerCertificate(kSigner))));
  // Same serial, another issuer.
  EXPECT_FALSE(SignerMatches(*bySerial, *ReadCertificateFile(DerCertificate(kStray))));

  const std::optional<SignerId> byKey = ReadCatalogueSigner(DerCatalogue(kSigner, true));
  ASSERT_TRUE(byKey);
  EXPECT_EQ(byKey->keyId, "signer-key");
  EXPECT_TRUE(SignerMatches(*byKey, *ReadCertificateFile(DerCertificate(kSigner))));
  EXPECT_FALSE(SignerMatches(*byKey, *ReadCertificateFile(DerCertificate(kIntermediate))));

  EXPECT_FALSE(ReadCatalogueSigner(testing::DerUnsignedCatalogue()));
  EXPECT_FALSE(ReadCatalogueSigner(DerCertificate(kSigner)));
  EXPECT_FALSE(ReadCatalogueSigner(""));
  const std::string whole = DerCatalogue(kSigner);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    EXPECT_FALSE(ReadCatalogueSigner(whole.substr(0, cut))) << "cut at " << cut;
  }
}

// What openssl makes for the sample package (scripts/package.sh): a
// catalogue whose signer is named by issuer and serial number, and that
// certificate in PEM and DER.
TEST(CatalogueSigner, AsOpensslSignsIt) {
  auto read = [](const char* name) {
    std::ifstream file(std::string(PRAVIK_SOURCE_ROOT) + "/tests/fuzz/corpus/catalogue_signer/" + name,
                       std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::optional<SignerId> signer = ReadCatalogueSigner(read("openssl.cat"));
  ASSERT_TRUE(signer);
  const std::optional<CertificateId> pem = ReadCertificateFile(read("openssl.crt"));
  const std::optional<CertificateId> der = ReadCertificateFile(read("openssl.der"));
  ASSERT_TRUE(pem && der);
  EXPECT_EQ(pem->der, der->der);
  EXPECT_TRUE(SignerMatches(*signer, *pem));
  EXPECT_TRUE(pem->SelfIssued());
  EXPECT_EQ(pem->keyId.size(), 20u);  // the SHA-1 of its key
  EXPECT_FALSE(ReadCatalogueSigner(read("cut")));
}

TEST(CataloguePath, BesideTheInfOnly) {
  struct Case {
    std::string value;
    std::string path;
  };
  const Case cases[] = {
      {"pravik.cat", "C:\\pkg\\driver\\pravik.cat"},
      {"\"pravik.cat\"", "C:\\pkg\\driver\\pravik.cat"},
      {"..\\..\\Users\\x\\Downloads\\other.cat", ""},
      {"C:stray.cat", ""},
      {"sub/pravik.cat", ""},
      {"..", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Package p;
    p.files.Add(kInf, InfNaming(c.value));
    EXPECT_EQ(CataloguePath(p.files, p.codec, kInf), c.path) << c.value;
  }
  Package none;
  none.files.Add(kInf, "[Version]\r\nProvider=Selmar\r\n");
  EXPECT_EQ(CataloguePath(none.files, none.codec, kInf), "");
}

TEST(PackageTrust, OnlyTheSignerAndItsChainAreAdded) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> crtFiles;  // path, bytes
    std::string catalogue;  // none when empty
    std::vector<std::pair<std::string, std::string>> additions;
    Names skipped;
    bool unsignedInf;
  };
  const std::string root = DerCertificate(kRoot), issuing = DerCertificate(kIntermediate);
  const std::string signer = DerCertificate(kSigner), self = DerCertificate(kSelfSigned);
  const std::string stray = DerCertificate(kStray);
  const Case cases[] = {
      {"a self-signed signer is its own root and a publisher",
       {{"C:\\pkg\\pravik_test.crt", testing::Pem(self)}},
       DerCatalogue(kSelfSigned),
       {{"root", "C:\\pkg\\pravik_test.crt"}, {"TrustedPublisher", "C:\\pkg\\pravik_test.crt"}},
       {},
       false},
      {"a chain of three in any order and folder, a stray beside and below",
       {{"C:\\pkg\\stray.crt", stray},
        {"C:\\pkg\\signer.crt", signer},
        {"C:\\pkg\\certs\\root.crt", root},
        {"C:\\pkg\\certs\\issuing.crt", testing::Pem(issuing)},
        {"C:\\pkg\\driver\\below.crt", self}},
       DerCatalogue(kSigner),
       {{"root", "C:\\pkg\\certs\\root.crt"},
        {"CA", "C:\\pkg\\certs\\issuing.crt"},
        {"TrustedPublisher", "C:\\pkg\\signer.crt"}},
       {"C:\\pkg\\stray.crt", "C:\\pkg\\driver\\below.crt"},
       false},
      {"signer named by key identifier, its root elsewhere (already trusted): no root added",
       {{"C:\\pkg\\signer.crt", signer}, {"C:\\pkg\\issuing.crt", issuing}},
       DerCatalogue(kSigner, true),
       {{"CA", "C:\\pkg\\issuing.crt"}, {"TrustedPublisher", "C:\\pkg\\signer.crt"}},
       {},
       false},
      {"no catalogue: nothing added",
       {{"C:\\pkg\\pravik_test.crt", self}},
       "",
       {},
       {"C:\\pkg\\pravik_test.crt"},
       true},
      {"an unsigned catalogue: nothing added",
       {{"C:\\pkg\\pravik_test.crt", self}},
       testing::DerUnsignedCatalogue(),
       {},
       {"C:\\pkg\\pravik_test.crt"},
       true},
      {"a catalogue of a signer whose certificate is not there",
       {{"C:\\pkg\\stray.crt", stray}},
       DerCatalogue(kSigner),
       {},
       {"C:\\pkg\\stray.crt"},
       true},
      {"two different certificates answer to the signer: neither is the package's own",
       {{"C:\\pkg\\a.crt", signer}, {"C:\\pkg\\b.crt", DerCertificate({"Selmar Issuing", "Other", "\x03", "k"})}},
       DerCatalogue(kSigner),
       {},
       {"C:\\pkg\\a.crt", "C:\\pkg\\b.crt"},
       true},
      {"a look-alike root by name beside the real one: the chain stops below both",
       {{"C:\\pkg\\signer.crt", signer},
        {"C:\\pkg\\issuing.crt", issuing},
        {"C:\\pkg\\root.crt", root},
        {"C:\\pkg\\fake.crt", DerCertificate({"Selmar Root", "Selmar Root", "\x09", "fake-key"})}},
       DerCatalogue(kSigner),
       {{"CA", "C:\\pkg\\issuing.crt"}, {"TrustedPublisher", "C:\\pkg\\signer.crt"}},
       {"C:\\pkg\\root.crt", "C:\\pkg\\fake.crt"},
       false},
      {"an unreadable certificate file is skipped",
       {{"C:\\pkg\\pravik_test.crt", self}, {"C:\\pkg\\broken.crt", "not a certificate"}},
       DerCatalogue(kSelfSigned),
       {{"root", "C:\\pkg\\pravik_test.crt"}, {"TrustedPublisher", "C:\\pkg\\pravik_test.crt"}},
       {"C:\\pkg\\broken.crt"},
       false},
  };
  for (const Case& c : cases) {
    Package p;
    p.files.Add(kInf, InfNaming("pravik.cat"));
    if (!c.catalogue.empty()) p.files.Add("C:\\pkg\\driver\\pravik.cat", c.catalogue);
    for (const auto& [path, bytes] : c.crtFiles) p.files.Add(path, bytes);
    const TrustPlan plan = p.Plan();
    EXPECT_EQ(Additions(plan), c.additions) << c.what;
    EXPECT_EQ(plan.skipped, c.skipped) << c.what;
    EXPECT_EQ(plan.unsignedInfs, c.unsignedInf ? Names{"driver\\pravik.inf"} : Names{}) << c.what;
  }
}

TEST(PackageTrust, ChainLoopEndsAndTwoInfFilesShareTheirFiles) {
  Package p;
  // Two issuers that name each other: neither is a root.
  const TestCertificate a{"Loop B", "Loop A", "\x01", ""}, b{"Loop A", "Loop B", "\x02", ""};
  const TestCertificate signer{"Loop A", "Signer", "\x03", ""};
  p.files.Add("C:\\pkg\\a.crt", DerCertificate(a));
  p.files.Add("C:\\pkg\\b.crt", DerCertificate(b));
  p.files.Add("C:\\pkg\\signer.crt", DerCertificate(signer));
  p.files.Add(kInf, InfNaming("pravik.cat"));
  p.files.Add("C:\\pkg\\driver\\pravik.cat", DerCatalogue(signer));
  p.files.Add("C:\\pkg\\other\\second.inf", InfNaming("second.cat"));
  p.files.Add("C:\\pkg\\other\\second.cat", DerCatalogue(signer));
  const TrustPlan plan = p.Plan({kInf, "C:\\pkg\\other\\second.inf"});
  EXPECT_EQ(Additions(plan), (std::vector<std::pair<std::string, std::string>>{
                                 {"CA", "C:\\pkg\\a.crt"}, {"CA", "C:\\pkg\\b.crt"},
                                 {"TrustedPublisher", "C:\\pkg\\signer.crt"}}));
  EXPECT_EQ(plan.skipped, Names{});
}

}  // namespace
}  // namespace pravik
