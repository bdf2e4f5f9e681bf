/*
 * Lists folder entries by wildcard pattern and reads whole files into memory, through the wide
 * Win32 calls.
 */
#include "common/win/files_win.h"

#include <windows.h>

#include "common/win/scoped.h"
#include "common/win/unicode.h"

namespace pravik::win {

std::vector<FolderEntry> WinFileSystem::List(std::string_view pattern) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW data;
  ScopedFind find(FindFirstFileW(Widen(pattern).c_str(), &data));
  if (!find) return entries;
  // Opening the find has already filled `data` with the first entry, so it is stored before the
  // next is asked for. "." and ".." are kept when the pattern matches them.
  do {
    entries.push_back({Narrow(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find.get(), &data));
  return entries;
}

std::optional<std::string> WinFileSystem::ReadAll(std::string_view path) {
  ScopedFile file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  // Capped at 2 GiB less one byte, so the size fits ReadFile's DWORD. An empty file gives an empty
  // string, not nullopt.
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7fffffff) return std::nullopt;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!bytes.empty() &&
      (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size())) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace pravik::win
