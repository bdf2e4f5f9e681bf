// Certificates and catalogues put together in DER for the trust tests: the
// fields the installer reads, with placeholder keys and signatures (it
// verifies no signature; Windows does when it installs the driver).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pravik::testing {

inline std::string Der(unsigned char tag, std::string_view content) {
  std::string out(1, static_cast<char>(tag));
  const size_t n = content.size();
  if (n < 0x80) {
    out += static_cast<char>(n);
  } else if (n < 0x100) {
    out += '\x81';
    out += static_cast<char>(n);
  } else if (n < 0x10000) {
    out += '\x82';
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n);
  } else {
    out += '\x83';
    out += static_cast<char>(n >> 16);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n);
  }
  return out + std::string(content);
}

inline std::string DerSeq(const std::vector<std::string>& parts) {
  std::string content;
  for (const std::string& p : parts) content += p;
  return Der(0x30, content);
}

// A Name of one common name.
inline std::string DerName(std::string_view commonName) {
  const std::string cnOid = Der(0x06, std::string("\x55\x04\x03", 3));
  return DerSeq({Der(0x31, DerSeq({cnOid, Der(0x0C, commonName)}))});
}

inline std::string DerAlgorithm() {
  return DerSeq({Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x01\x0B", 9)), Der(0x05, "")});
}

struct TestCertificate {
  std::string issuer;   // common names
  std::string subject;
  std::string serial;   // the INTEGER's content bytes
  std::string keyId;    // a subject key identifier extension when not empty
};

inline std::string DerCertificate(const TestCertificate& c) {
  const std::string validity = DerSeq({Der(0x17, "260101000000Z"), Der(0x17, "290101000000Z")});
  const std::string key = DerSeq({DerAlgorithm(), Der(0x03, std::string("\x00\x01\x02", 3))});
  std::vector<std::string> tbs{Der(0xA0, Der(0x02, "\x02")), Der(0x02, c.serial), DerAlgorithm(), DerName(c.issuer),
                               validity, DerName(c.subject), key};
  if (!c.keyId.empty()) {
    const std::string ski = DerSeq({Der(0x06, std::string("\x55\x1D\x0E", 3)), Der(0x04, Der(0x04, c.keyId))});
    const std::string basic = DerSeq({Der(0x06, std::string("\x55\x1D\x13", 3)), Der(0x04, DerSeq({}))});
    tbs.push_back(Der(0xA3, DerSeq({basic, ski})));
  }
  return DerSeq({DerSeq(tbs), DerAlgorithm(), Der(0x03, std::string("\x00\x05", 2))});
}

// A PKCS #7 signed message with one signer, named by issuer and serial
// number, or by key identifier when keyId is given; the certificates are
// carried in it as a catalogue carries them.
inline std::string DerCatalogue(const TestCertificate& signer, bool byKeyId = false,
                                const std::vector<std::string>& carried = {}) {
  const std::string signedDataOid = Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 9));
  const std::string ctlOid = Der(0x06, std::string("\x2B\x06\x01\x04\x01\x82\x37\x0A\x01", 9));
  const std::string sid = byKeyId ? Der(0x80, signer.keyId) : DerSeq({DerName(signer.issuer), Der(0x02, signer.serial)});
  const std::string info = DerSeq({Der(0x02, byKeyId ? "\x03" : "\x01"), sid, DerAlgorithm(), DerAlgorithm(),
                                   Der(0x04, "signature")});
  std::string certificates;
  for (const std::string& c : carried) certificates += c;
  std::vector<std::string> fields{Der(0x02, "\x01"), Der(0x31, DerAlgorithm()), DerSeq({ctlOid, Der(0xA0, DerSeq({}))})};
  if (!certificates.empty()) fields.push_back(Der(0xA0, certificates));
  fields.push_back(Der(0x31, info));
  return DerSeq({signedDataOid, Der(0xA0, DerSeq(fields))});
}

// The same signed message without any signer.
inline std::string DerUnsignedCatalogue() {
  const std::string signedDataOid = Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 9));
  const std::string dataOid = Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01", 9));
  return DerSeq({signedDataOid, Der(0xA0, DerSeq({Der(0x02, "\x01"), Der(0x31, ""), DerSeq({dataOid}), Der(0x31, "")}))});
}

inline std::string Pem(std::string_view der) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < der.size(); i += 3) {
    uint32_t bits = static_cast<unsigned char>(der[i]) << 16;
    if (i + 1 < der.size()) bits |= static_cast<unsigned char>(der[i + 1]) << 8;
    if (i + 2 < der.size()) bits |= static_cast<unsigned char>(der[i + 2]);
    text += kDigits[bits >> 18 & 63];
    text += kDigits[bits >> 12 & 63];
    text += i + 1 < der.size() ? kDigits[bits >> 6 & 63] : '=';
    text += i + 2 < der.size() ? kDigits[bits & 63] : '=';
    if ((i / 3 + 1) % 16 == 0) text += "\n";
  }
  return "-----BEGIN CERTIFICATE-----\n" + text + "\n-----END CERTIFICATE-----\n";
}

}  // namespace pravik::testing
