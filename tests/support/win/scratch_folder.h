// A folder of its own for one test, under the temporary folder, removed with
// everything in it when the test is done.
#pragma once
#include <windows.h>

#include <string>

#include "common/win/scoped.h"
#include "common/win/unicode.h"

namespace pravik::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int count = 0;
    path_ =
        win::Narrow(temp) + "pravik " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count) + "\\";
    // Wine reuses process ids: a killed run may have left a folder so named.
    Remove(win::Widen(path_));
    CreateDirectoryW(win::Widen(path_).c_str(), nullptr);
  }
  ~ScratchFolder() { Remove(win::Widen(path_)); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // With a trailing backslash; it holds a blank, as user folders often do.
  const std::string& path() const { return path_; }

  // Writes `bytes` to a file of the folder (or of a subfolder, made as needed).
  void Write(const std::string& name, const std::string& bytes) const {
    for (size_t slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\', slash + 1)) {
      CreateDirectoryW(win::Widen(path_ + name.substr(0, slash)).c_str(), nullptr);
    }
    win::ScopedFile file(CreateFileW(win::Widen(path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

 private:
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    {
      win::ScopedFind find(FindFirstFileW((folder + L"*").c_str(), &data));
      if (find) {
        do {
          const std::wstring name = data.cFileName;
          if (name == L"." || name == L"..") continue;
          if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Remove(folder + name + L"\\");
          } else {
            DeleteFileW((folder + name).c_str());
          }
        } while (FindNextFileW(find.get(), &data));
      }
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::string path_;
};

}  // namespace pravik::testing
