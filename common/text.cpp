#include "common/text.h"

#include <algorithm>

namespace pravik {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Skips blanks and an optional sign; returns the position after them.
size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

}  // namespace

bool ScanHex32(std::string_view text, uint32_t& out) {
  bool negative;
  size_t i = SkipBlanksAndSign(text, negative);
  // As in the C runtime, "0x" is taken as a prefix even when no hex digit
  // follows, and then no number has been read.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  uint32_t value = 0;
  size_t digits = 0;
  for (; i < text.size(); ++i) {
    int d = HexValue(text[i]);
    if (d < 0) break;
    value = (value << 4) | static_cast<uint32_t>(d);
    ++digits;
  }
  if (digits == 0) return false;
  out = negative ? 0u - value : value;
  return true;
}

bool ScanDec32(std::string_view text, int32_t& out) {
  bool negative;
  size_t i = SkipBlanksAndSign(text, negative);
  uint32_t value = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++digits;
  }
  if (digits == 0) return false;
  out = static_cast<int32_t>(negative ? 0u - value : value);
  return true;
}

int32_t Atol32(std::string_view text) {
  bool negative;
  size_t i = SkipBlanksAndSign(text, negative);
  const int64_t limit = negative ? 0x80000000LL : 0x7fffffffLL;
  int64_t value = 0;
  // Digits past the limit still belong to the number; they keep it saturated.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(limit, value * 10 + (text[i] - '0'));
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string_view Utf8AnsiCodec::Cut(std::string_view ansi, size_t maxBytes) const {
  if (ansi.size() <= maxBytes) return ansi;
  size_t end = maxBytes;
  // Back off over continuation bytes to the start of the character the cut
  // splits; a character has at most three of them.
  while (end > 0 && end + 3 > maxBytes && (static_cast<unsigned char>(ansi[end]) & 0xC0) == 0x80) --end;
  return ansi.substr(0, end);
}

int32_t StrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digitsStart = i;
  int64_t value = 0;
  const int64_t limit = negative ? 0x80000000LL : 0x7fffffffLL;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) break;
  }
  if (i == digitsStart || i != text.size()) {
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string AsciiLower(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;  // as on Windows: names without a dot too
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // One pass with a return to the latest "*" on a mismatch: that star then
  // takes one more character. Earlier stars never need to take more, so the
  // time stays within pattern times name, where trying every split of every
  // star would grow exponentially ("*A*A*A*A*B").
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace pravik
