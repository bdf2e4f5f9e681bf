/*
 * Prints the top two 16-bit words of the value, so 0x000A000200030004 gives "10.2".
 */
#include "tunedeck/driver_version.h"

namespace pravik::tunedeck {

std::string FormatDriverVersion(uint64_t driverVersion) {
  uint32_t high = static_cast<uint32_t>(driverVersion >> 32);
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFFu);
}

}  // namespace pravik::tunedeck
