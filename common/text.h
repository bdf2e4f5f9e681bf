// Text and number helpers shared by every program.
//
// Text inside the suite is UTF-8, in every program. It becomes UTF-16 at
// each wide ("W") Windows call (common/win/unicode.h: Widen, Narrow), which
// is every call that takes or gives a name: printers, drivers, ports, forms,
// folders, command lines, the program's own path. The system's ANSI code page
// appears only where the peer reads or writes bytes in it (AnsiCodec): the
// output of the console tools read through a pipe, standard output that is
// redirected, the batch file cmd reads, and what the panel exchanges with the
// driver's plug-in.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pravik {

// Reads a number the way scanf "%x" does: leading blanks, an optional sign,
// an optional "0x"/"0X", then hex digits up to the first other character
// ("0x" with no digit after it reads nothing, as in the C runtime).
// Returns false (and leaves out alone) when no digit could be read.
// The value wraps to 32 bits, as the C runtime's unsigned conversion does.
bool ScanHex32(std::string_view text, uint32_t& out);

// Reads a number the way scanf "%d" does: leading blanks, an optional sign,
// decimal digits up to the first other character; wraps to 32 bits.
bool ScanDec32(std::string_view text, int32_t& out);

// Reads a number the way the Windows C runtime's atol does: leading blanks, an
// optional sign, decimal digits up to the first other character; no digit
// reads as 0. Values beyond 32 bits saturate at INT32_MIN or INT32_MAX.
int32_t Atol32(std::string_view text);

// A text that should hold a number does not. Not caught by the programs:
// the form library shows it in its standard error box.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict integer conversion: blanks before, an optional sign, decimal
// digits and nothing after, within 32 bits; otherwise ConvertError.
int32_t StrToInt(std::string_view text);

// ASCII-only lower case; bytes of multi-byte characters pass unchanged.
std::string AsciiLower(std::string_view text);

// Whether a name matches a pattern of "*" and "?" without regard to (ASCII)
// case; "*.*" matches every name, as on Windows.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Converts between the suite's UTF-8 text and the system's ANSI code page.
class AnsiCodec {
 public:
  virtual ~AnsiCodec() = default;
  virtual std::string ToAnsi(std::string_view utf8) const = 0;
  virtual std::string FromAnsi(std::string_view ansi) const = 0;
  // The longest start of `ansi` of at most maxBytes bytes that ends on a
  // whole character, so a cut never leaves the lead byte of a double-byte
  // character behind. Single-byte code pages cut anywhere.
  virtual std::string_view Cut(std::string_view ansi, size_t maxBytes) const { return ansi.substr(0, maxBytes); }
  // Whether the code page holds the text: it comes back unchanged, not with
  // "?" or a look-alike ("a" for "ä") in place of a character.
  bool Holds(std::string_view utf8) const { return FromAnsi(ToAnsi(utf8)) == utf8; }
};

// A code page that is UTF-8 itself: for portable builds and tests.
class Utf8AnsiCodec final : public AnsiCodec {
 public:
  std::string ToAnsi(std::string_view utf8) const override { return std::string(utf8); }
  std::string FromAnsi(std::string_view ansi) const override { return std::string(ansi); }
  std::string_view Cut(std::string_view ansi, size_t maxBytes) const override;
};

}  // namespace pravik
