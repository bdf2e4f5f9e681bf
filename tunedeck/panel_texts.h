// Texts the main window builds in code: its version label and the command
// that prints the Windows test page.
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

// The printui command for the test page, the printer name quoted as one
// argument; nothing for a name that holds a double quote, which could end
// the quoting early and pass the rest as further arguments.
std::optional<std::string> TestPageCommand(const std::string& printerName);

}  // namespace pravik::tunedeck
