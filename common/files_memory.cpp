/*
 * Keeps files as pairs of path and content and derives folder listings from the paths, storing no
 * folders. The pairs stay in the order of Add, which decides the order of List and which copy
 * ReadAll returns when a path was added twice.
 */
#include "common/files_memory.h"

#include <algorithm>

#include "common/text.h"

namespace pravik {

void MemoryFiles::Add(std::string path, std::string content) {
  files_.emplace_back(std::move(path), std::move(content));
}

std::vector<FolderEntry> MemoryFiles::List(std::string_view pattern) {
  const size_t slash = pattern.rfind('\\');
  // Without a backslash, npos + 1 wraps to 0 and the folder is empty.
  const std::string folder = AsciiLower(pattern.substr(0, slash + 1));
  const std::string_view namePattern = pattern.substr(slash + 1);
  std::vector<FolderEntry> entries;
  for (const auto& [path, content] : files_) {
    if (path.size() <= folder.size() || AsciiLower(path.substr(0, folder.size())) != folder) continue;
    std::string rest = path.substr(folder.size());
    const size_t below = rest.find('\\');
    // Under "c:\p\", the file "c:\p\driver\a.inf" shows up as folder "driver".
    FolderEntry entry{below == std::string::npos ? rest : rest.substr(0, below), below != std::string::npos};
    if (!WildcardMatch(namePattern, entry.name)) continue;
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return entries;
}

void MemoryFiles::Remove(std::string_view path) {
  std::erase_if(files_, [&](const auto& file) { return AsciiLower(file.first) == AsciiLower(path); });
}

std::optional<std::string> MemoryFiles::ReadAll(std::string_view path) {
  // Logged before the lookup, so failed reads count too.
  reads_.emplace_back(path);
  for (const auto& [p, content] : files_) {
    if (AsciiLower(p) == AsciiLower(path)) return content;
  }
  return std::nullopt;
}

}  // namespace pravik
