/*
 * Converts IPv4 addresses between text and four bytes, with two readers of different strictness.
 * ParseIpAddress takes its numbers through ScanByte and returns whatever was filled in when the
 * text stopped matching, so a failure looks like zeros. ParseDottedQuad reports any mismatch as
 * nullopt.
 */
#include "common/address.h"

#include <cstdio>

namespace pravik {
namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%d" at `text[i]`: blanks, a sign, digits. Only the low 8 bits of the
// number are kept, and they do not depend on how a wider value would wrap.
bool ScanByte(std::string_view text, size_t& i, uint8_t& out) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t digitsStart = i;
  uint8_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Wraps modulo 256 at each digit: "300" goes 3, 30, 44.
    value = static_cast<uint8_t>(value * 10 + (text[i] - '0'));
  }
  if (i == digitsStart) return false;
  // Negation wraps as well, so "-1" stores 255.
  out = negative ? static_cast<uint8_t>(0u - value) : value;
  return true;
}

}  // namespace

IpAddress ParseIpAddress(std::string_view text) {
  IpAddress address{};
  size_t i = 0;
  for (size_t part = 0; part < address.size(); ++part) {
    if (part > 0) {
      if (i >= text.size() || text[i] != '.') break;
      ++i;
    }
    if (!ScanByte(text, i, address[part])) break;
  }
  return address;
}

std::string FormatIpAddress(const IpAddress& address) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return text;
}

std::optional<IpAddress> ParseDottedQuad(std::string_view text) {
  IpAddress address{};
  size_t i = 0;
  for (size_t part = 0; part < address.size(); ++part) {
    if (part > 0 && (i >= text.size() || text[i++] != '.')) return std::nullopt;
    const size_t start = i;
    unsigned value = 0;
    // Three digits keep value at 999 or less; a fourth stays unread and fails the next dot test or
    // the end test.
    for (; i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (i == start || value > 255) return std::nullopt;
    address[part] = static_cast<uint8_t>(value);
  }
  if (i != text.size()) return std::nullopt;
  return address;
}

}  // namespace pravik
