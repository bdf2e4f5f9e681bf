#pragma once
#include <cstdint>
#include <string>

namespace pravik::tunedeck {

// "major.minor" from the upper 32 bits of a driver's 64-bit version; the
// build and revision parts are not shown.
std::string FormatDriverVersion(uint64_t driverVersion);

}  // namespace pravik::tunedeck
