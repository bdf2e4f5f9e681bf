// certutil.exe stand-in: records its call in tools.log; "-addstore root
// FILE" succeeds (0) when FILE opens from the working folder, and ends with
// ERROR_FILE_NOT_FOUND as an HRESULT (0x80070002) when it does not.
#include <windows.h>

#include <string>

#include "common/win/unicode.h"
#include "sim/tools/win/tool_call_win.h"

int wmain(int argc, wchar_t** argv) {
  pravik::sim::win::RecordCall();
  if (argc != 4 || std::wstring(argv[1]) != L"-addstore" || std::wstring(argv[2]) != L"root") return 1;
  HANDLE file = CreateFileW(argv[3], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(0x80070002u);
  CloseHandle(file);
  pravik::sim::win::PrintAnsi("CertUtil: -addstore command completed successfully.\r\n");
  return 0;
}
