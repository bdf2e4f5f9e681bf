// Text conversion at the Win32 boundary: UTF-8 inside, UTF-16 or the ANSI
// code page at the API call.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text.h"

namespace pravik::win {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
std::string WideToAnsi(std::wstring_view wide);
std::wstring AnsiToWide(std::string_view ansi);

// The system's message for a Win32 error code, in the user's language,
// without its line end, followed by the code: "Access is denied (5)".
std::string SystemErrorText(uint32_t code);

// The system's ANSI code page (CP_ACP).
class SystemAnsiCodec final : public AnsiCodec {
 public:
  std::string ToAnsi(std::string_view utf8) const override { return WideToAnsi(Widen(utf8)); }
  std::string FromAnsi(std::string_view ansi) const override { return Narrow(AnsiToWide(ansi)); }
  std::string_view Cut(std::string_view ansi, size_t maxBytes) const override;
};

}  // namespace pravik::win
