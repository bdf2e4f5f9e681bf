#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pravik::tunedeck::win {

// The printer driver's version as the spooler gives it, or nothing when the
// printer cannot be opened or its driver cannot be read.
std::optional<uint64_t> ReadDriverVersion(const std::string& printerName);

// The printer driver's "major.minor" version, or "0.0" when it cannot be read.
std::string GetDriverVersion(const std::string& printerName);

}  // namespace pravik::tunedeck::win
