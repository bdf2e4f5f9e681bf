/*
 * Holds the driver store's rules as plain functions over arguments, names and file contents,
 * leaving the file access to the callers.
 */
#include "sim/tools/core/driver_store_model.h"

#include <set>

#include "common/profile.h"
#include "common/text.h"

namespace pravik::sim {

std::optional<std::string> DpinstPackageFolder(const std::vector<std::string>& args) {
  // Stopping one short means a trailing "/path" with no folder after it yields nullopt.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (AsciiLower(args[i]) == "/path") return args[i + 1];
  }
  return std::nullopt;
}

bool DpinstPublishes(uint32_t exitCode) { return (exitCode & 0x80000000u) == 0; }

std::string PublishedName(const std::vector<std::pair<std::string, std::string>>& published,
                          std::string_view infContent) {
  // Names are compared in lower case: with oem0.inf and OEM1.INF taken by other contents, the
  // result is oem2.inf.
  std::set<std::string> taken;
  for (const auto& [name, content] : published) {
    if (content == infContent) return name;
    taken.insert(AsciiLower(name));
  }
  for (int n = 0;; ++n) {
    std::string name = "oem" + std::to_string(n) + ".inf";
    if (!taken.count(name)) return name;
  }
}

DriverPackage PublishedPackage(std::string_view publishedName, std::string_view infUtf8) {
  const Profile inf = Profile::Parse(infUtf8);
  return {std::string(publishedName), inf.Value("Version", "Provider"), inf.Value("Version", "Class")};
}

}  // namespace pravik::sim
