/*
 * Builds the register tables a simulated printer starts from and changes single entries from
 * NAME=VALUE text. Every value is held as a byte string whatever its kind, in the form the device
 * code copies to and from frames, except that texts are kept without their closing NUL. FullModel
 * is the base table, BasicModel is derived from it, and ApplySetting lets the kind of the existing
 * register decide how the text is parsed.
 */
#include "sim/printer/core/register_table.h"

#include <charconv>

namespace pravik::sim {
namespace {

// Returns raw bytes, one per number, not text with dots.
std::string Dotted(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Accepts a leading minus but no plus or spaces, and refuses values outside 32 bits.
bool ParseInt(std::string_view text, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Takes exactly `count` numbers from 0 to 255. An empty piece fails, so "1..2" and a trailing dot
// are refused. `out` is assigned only on success, which leaves a register's old value intact after
// bad input.
bool ParseDotted(std::string_view text, size_t count, std::string& out) {
  std::string bytes;
  for (;;) {
    const size_t dot = text.find('.');
    int32_t n = 0;
    if (!ParseInt(text.substr(0, dot), n) || n < 0 || n > 255) return false;
    bytes.push_back(static_cast<char>(n));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (bytes.size() != count) return false;
  out = bytes;
  return true;
}

}  // namespace

Register Register::Integer(int32_t value, bool writable) {
  // Stored low byte first: 258 becomes 02 01 00 00. Going through unsigned makes -1 four FF bytes,
  // which AsInteger turns back into -1.
  const auto v = static_cast<uint32_t>(value);
  std::string bytes{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                    static_cast<char>(v >> 24)};
  return {RegisterKind::kInteger, bytes, writable};
}

Register Register::Text(std::string value, bool writable) { return {RegisterKind::kText, std::move(value), writable}; }

Register Register::Bytes(std::string value, bool writable) {
  return {RegisterKind::kBytes, std::move(value), writable};
}

int32_t Register::AsInteger() const {
  uint32_t v = 0;
  // Missing high bytes count as zero and bytes past the fourth are ignored. The cast to uint8_t
  // stops a byte such as FF from spreading its sign over the higher bits.
  for (size_t i = 0; i < 4 && i < value.size(); ++i) v |= uint32_t{static_cast<uint8_t>(value[i])} << (8 * i);
  return static_cast<int32_t>(v);
}

// Registers given `false` can be read, but the device refuses host writes to them. The length of
// each bytes value also fixes the length later writes must have.
RegisterTable FullModel() {
  // Addresses from the documentation range: nothing here is ever dialled.
  return {
      {"PRINT_DARKNESS_SIZE", Register::Integer(16, false)},
      {"PRINT_DARKNESS", Register::Integer(0)},
      {"PRINT_MODE", Register::Integer(0)},
      {"AUTO_FEED", Register::Integer(1)},
      {"AUTO_REPRINT", Register::Integer(0)},
      {"PRINT_ONLY_ONE_PAGE", Register::Integer(0)},
      {"BT_ENABLED", Register::Integer(1, false)},
      {"BLUETOOTH_NAME", Register::Text("Pravik-LX20")},
      {"BLUETOOTH_PASSWORD", Register::Text("0000")},
      {"BLUETOOTH_NAME_LE", Register::Text("Pravik-LX20-LE")},
      {"BLUETOOTH_PASSWORD_LE", Register::Text("000000")},
      {"LAN_ENABLED", Register::Integer(1, false)},
      {"LAN_CONFIG_IPADDRESS", Register::Bytes(Dotted({192, 0, 2, 50}))},
      {"LAN_CONFIG_NETMASK", Register::Bytes(Dotted({255, 255, 255, 0}))},
      {"LAN_CONFIG_GATEWAY", Register::Bytes(Dotted({192, 0, 2, 1}))},
      {"WIFI_ENABLED", Register::Integer(1, false)},
      {"WIFI_CONFIG_SSID", Register::Text("PravikLab")},
      {"WIFI_CONFIG_PASSWORD", Register::Text("label-printer")},
      {"WIFI_CONFIG_IPADDRESS", Register::Bytes(Dotted({0, 0, 0, 0}))},
      {"WIFI_CONFIG_NETMASK", Register::Bytes(Dotted({255, 255, 255, 0}))},
      {"WIFI_CONFIG_GATEWAY", Register::Bytes(Dotted({0, 0, 0, 0}))},
      {"OEM_MODELNAME", Register::Text("Pravik LX20", false)},
      {"VERSION", Register::Text("1.2", false)},
      {"VERSION_CMD", Register::Text("7", false)},
  };
}

RegisterTable BasicModel() {
  RegisterTable table = FullModel();
  // The three ENABLED registers match none of these prefixes, so they stay in the table and are
  // set to 0 below; a host can still read that the interface is off.
  std::erase_if(table, [](const auto& entry) {
    const std::string& name = entry.first;
    return name.starts_with("BLUETOOTH_") || name.starts_with("LAN_CONFIG_") || name.starts_with("WIFI_CONFIG_");
  });
  for (const char* name : {"BT_ENABLED", "LAN_ENABLED", "WIFI_ENABLED"}) table[name] = Register::Integer(0, false);
  return table;
}

// Sets an existing register and never adds one. Unlike a host write, it ignores the writable flag,
// so read-only values can be changed too. On failure the table is unchanged.
bool ApplySetting(RegisterTable& table, std::string_view assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) return false;
  auto it = table.find(assignment.substr(0, eq));
  if (it == table.end()) return false;
  const std::string_view text = assignment.substr(eq + 1);
  Register& reg = it->second;
  switch (reg.kind) {
    case RegisterKind::kInteger: {
      int32_t n = 0;
      if (!ParseInt(text, n)) return false;
      // Only the bytes are taken from the temporary register, so the entry keeps its own writable
      // flag.
      reg.value = Register::Integer(n).value;
      return true;
    }
    case RegisterKind::kText: reg.value = std::string(text); return true;
    // The current size sets how many numbers are needed: a four-byte address refuses "1.2.3".
    case RegisterKind::kBytes: return ParseDotted(text, reg.value.size(), reg.value);
  }
  return false;
}

}  // namespace pravik::sim
