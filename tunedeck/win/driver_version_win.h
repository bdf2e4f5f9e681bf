#pragma once
#include <string>

namespace pravik::tunedeck::win {

// The printer driver's "major.minor" version, or "0.0" when the printer
// cannot be opened with full access or the driver cannot be read.
std::string GetDriverVersion(const std::string& printerName);

}  // namespace pravik::tunedeck::win
