// IPv4 addresses as the printer and the user write them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pravik {

using IpAddress = std::array<uint8_t, 4>;

// Reads "%d.%d.%d.%d" as scanf does, stopping at the first part that does
// not match; each number parsed keeps its low 8 bits, the rest stay 0.
// Digits and dots are the same bytes in UTF-8 and every ANSI code page.
IpAddress ParseIpAddress(std::string_view text);
std::string FormatIpAddress(const IpAddress& address);

}  // namespace pravik
