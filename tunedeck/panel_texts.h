// Texts the main window builds in code: its version label.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pravik::tunedeck {

// "Ver:" + driver version + "." + image version + plug-in version (no
// separator) + "." + the last part of the program's file version; only
// "Ver:" when the program's version cannot be read.
std::string VersionLabelText(const std::optional<uint16_t>& fileVersionLast, const std::string& driverVersion,
                             int32_t imageVersion, int32_t pluginVersion);

}  // namespace pravik::tunedeck
