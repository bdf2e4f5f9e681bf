// A file system in memory for tests: files by full path, listed in the
// order they were added (folders appear through the files they hold).
// Patterns match names case-insensitively with "*" and "?".
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"

namespace pravik {

class MemoryFiles final : public FileSystem {
 public:
  void Add(std::string path, std::string content);
  // Takes a file away again (any case); nothing when there is none.
  void Remove(std::string_view path);
  std::vector<std::string> Reads() const { return reads_; }

  std::vector<FolderEntry> List(std::string_view pattern) override;
  std::optional<std::string> ReadAll(std::string_view path) override;

 private:
  std::vector<std::pair<std::string, std::string>> files_;
  std::vector<std::string> reads_;
};

}  // namespace pravik
