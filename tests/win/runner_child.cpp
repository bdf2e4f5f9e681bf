// A child for the process runner's tests, doing what its arguments say, in order:
//   --print BYTES   writes BYTES of "0123456789" repeated to standard output
//   --text TEXT     writes TEXT; \0 in it stands for a zero byte
//   --stderr TEXT   writes TEXT to standard error
//   --sleep MS      sleeps
//   --touch FILE    creates FILE
//   --spawn ARGS    starts another child with ARGS, without waiting for it
//   --spawn-holding ARGS  the same, the child given this one's standard output
//   --set-event VALUE  sets the event of handle VALUE, if it has one by that value
//   --exit CODE     ends with CODE (0 when not given)
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void Write(DWORD which, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text);
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '0') {
      out += '\0';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int code = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring option = argv[i];
    const wchar_t* value = argv[i + 1];
    if (option == L"--print") {
      std::string bytes(static_cast<size_t>(_wtoi(value)), '\0');
      for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>('0' + j % 10);
      Write(STD_OUTPUT_HANDLE, bytes);
    } else if (option == L"--text") {
      Write(STD_OUTPUT_HANDLE, Unescape(Narrow(value)));
    } else if (option == L"--stderr") {
      Write(STD_ERROR_HANDLE, Narrow(value));
    } else if (option == L"--sleep") {
      Sleep(static_cast<DWORD>(_wtoi(value)));
    } else if (option == L"--touch") {
      CloseHandle(CreateFileW(value, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    } else if (option == L"--spawn" || option == L"--spawn-holding") {
      const bool holding = option == L"--spawn-holding";
      wchar_t self[MAX_PATH];
      GetModuleFileNameW(nullptr, self, MAX_PATH);
      std::wstring line = L"\"" + std::wstring(self) + L"\" " + value;
      STARTUPINFOW startup{};
      startup.cb = sizeof(startup);
      if (holding) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
      }
      PROCESS_INFORMATION started{};
      if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, holding, 0, nullptr, nullptr, &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
      }
    } else if (option == L"--set-event") {
      SetEvent(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(_wcstoui64(value, nullptr, 10))));
    } else if (option == L"--exit") {
      code = static_cast<int>(wcstoul(value, nullptr, 0));
    }
  }
  return code;
}
