// IPv4 addresses as the printer and the user write them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pravik {

using IpAddress = std::array<uint8_t, 4>;

// Reads "%d.%d.%d.%d" as scanf does, stopping at the first part that does
// not match; each number parsed keeps its low 8 bits, the rest stay 0.
// Digits and dots are the same bytes in UTF-8 and every ANSI code page.
IpAddress ParseIpAddress(std::string_view text);
std::string FormatIpAddress(const IpAddress& address);
// Exactly four decimal numbers from 0 to 255 joined by three dots: no sign,
// no blanks, at most three digits each. What a user must type before an
// address goes to a printer, where a slip would take it off the network.
std::optional<IpAddress> ParseDottedQuad(std::string_view text);

}  // namespace pravik
