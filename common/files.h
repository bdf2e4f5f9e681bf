// What the package readers need from the file system, behind a port:
// Windows implements it with FindFirstFileW and ReadFile
// (common/win/files_win.h); tests use MemoryFiles (common/files_memory.h).
// Paths are UTF-8 with backslashes.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravik {

struct FolderEntry {
  std::string name;  // without its folder
  bool folder = false;
  bool operator==(const FolderEntry&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The entries that match a pattern (a folder, then a name with the file
  // system's wildcards), in the order the file system lists them; none when
  // the folder does not exist.
  virtual std::vector<FolderEntry> List(std::string_view pattern) = 0;
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<std::string> ReadAll(std::string_view path) = 0;
};

}  // namespace pravik
