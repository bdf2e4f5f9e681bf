#include "common/win/unicode.h"

#include <windows.h>

namespace pravik::win {
namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
  // The API treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring Widen(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string Narrow(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }
std::string WideToAnsi(std::wstring_view wide) { return FromWide(CP_ACP, wide); }
std::wstring AnsiToWide(std::string_view ansi) { return ToWide(CP_ACP, ansi); }

std::string SystemErrorText(uint32_t code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view message = text ? std::wstring_view(text, n) : std::wstring_view();
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.' ||
                              message.back() == L' ')) {
    message.remove_suffix(1);
  }
  std::string out = message.empty() ? std::string("error") : Narrow(message);
  if (text) LocalFree(text);
  out += " (";
  out += std::to_string(code);
  out += ')';
  return out;
}

std::string_view SystemAnsiCodec::Cut(std::string_view ansi, size_t maxBytes) const {
  // A trail byte may look like any other byte, so characters are counted
  // from the start.
  size_t end = 0;
  while (end < ansi.size()) {
    const size_t next = end + (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(ansi[end])) ? 2 : 1);
    // With maxBytes 3 and two double-byte characters, end reaches 2 and next would be 4, so 2
    // bytes are kept. A lead byte without its trail byte at the end is dropped too.
    if (next > maxBytes || next > ansi.size()) break;
    end = next;
  }
  return ansi.substr(0, end);
}

}  // namespace pravik::win
