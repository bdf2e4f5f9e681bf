// The driver store as the stand-ins keep it: dpinst publishes each INF file
// of the folder it is given into the Windows "inf" folder as oem<N>.inf, as
// the real installer does, and devcon's dp_enum lists what is published
// there, so that a package the system removes (SetupUninstallOEMInf deletes
// the file) is gone for the next dp_enum too.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/tools/core/devcon_model.h"

namespace pravik::sim {

// The folder after "/PATH" (any case) among dpinst's arguments.
std::optional<std::string> DpinstPackageFolder(const std::vector<std::string>& args);

// Whether an exit code of dpinst means that it published the packages:
// every code without the failure bit (0x80000000).
bool DpinstPublishes(uint32_t exitCode);

// The published name for an INF file: the published one with the same
// content, else the lowest free oem<N>.inf. `published` holds the names and
// contents of the oem*.inf files there are.
std::string PublishedName(const std::vector<std::pair<std::string, std::string>>& published,
                          std::string_view infContent);

// How dp_enum lists a published INF file: its Provider and Class.
DriverPackage PublishedPackage(std::string_view publishedName, std::string_view infUtf8);

}  // namespace pravik::sim
