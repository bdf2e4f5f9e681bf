// A single-byte code page for portable tests: code points up to U+00FF are
// one byte each, every other character becomes "?", as a real code page
// writes what it cannot hold.
#pragma once
#include <string>
#include <string_view>

#include "common/text.h"

namespace pravik::testing {

class Latin1Codec final : public AnsiCodec {
 public:
  std::string ToAnsi(std::string_view utf8) const override {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
      for (size_t k = 1; k < length && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
      out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
      i += length;
    }
    return out;
  }
  std::string FromAnsi(std::string_view ansi) const override {
    std::string out;
    for (char ch : ansi) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x80) {
        out.push_back(ch);
      } else {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return out;
  }
};

}  // namespace pravik::testing
