// The file system port on FindFirstFileW and ReadFile.
#pragma once
#include "common/files.h"

namespace pravik::win {

class WinFileSystem final : public FileSystem {
 public:
  std::vector<FolderEntry> List(std::string_view pattern) override;
  std::optional<std::string> ReadAll(std::string_view path) override;
};

}  // namespace pravik::win
