// certutil.exe stand-in: records its call in tools.log; "-addstore STORE
// FILE" (root, CA or TrustedPublisher) succeeds (0) when FILE opens from the
// working folder, and ends with ERROR_FILE_NOT_FOUND as an HRESULT
// (0x80070002) when it does not. A file "certutil_refuse.txt" in the working
// folder makes it refuse every certificate whose name is one of its lines,
// with E_ACCESSDENIED (0x80070005), as certutil does without the rights.
#include <windows.h>

#include <string>

#include "common/text_file.h"
#include "common/win/unicode.h"
#include "sim/tools/win/tool_call_win.h"

namespace {

bool Refused(const std::wstring& file) {
  HANDLE list = CreateFileW(L"certutil_refuse.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (list == INVALID_HANDLE_VALUE) return false;
  char bytes[4096];
  DWORD got = 0;
  ReadFile(list, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(list);
  const std::string name = pravik::win::Narrow(file);
  for (std::string_view line : pravik::SplitLines(std::string_view(bytes, got))) {
    if (line == name) return true;
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  pravik::sim::win::RecordCall();
  if (argc != 4 || std::wstring(argv[1]) != L"-addstore") return 1;
  const std::wstring store = argv[2];
  if (store != L"root" && store != L"CA" && store != L"TrustedPublisher") return 1;
  HANDLE file = CreateFileW(argv[3], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(0x80070002u);
  CloseHandle(file);
  if (Refused(argv[3])) return static_cast<int>(0x80070005u);
  pravik::sim::win::PrintAnsi("CertUtil: -addstore command completed successfully.\r\n");
  return 0;
}
