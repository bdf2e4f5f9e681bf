// The printer's registers as the simulator holds them, and the models it
// can play.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pravik::sim {

enum class RegisterKind : uint8_t { kInteger = 0x00, kText = 0x01, kBytes = 0x03 };

struct Register {
  RegisterKind kind = RegisterKind::kInteger;
  // Integer: 4 bytes little-endian. Text: the ANSI text without its NUL.
  // Bytes: as they are.
  std::string value;
  bool writable = true;

  static Register Integer(int32_t value, bool writable = true);
  static Register Text(std::string value, bool writable = true);
  static Register Bytes(std::string value, bool writable = true);
  int32_t AsInteger() const;
};

using RegisterTable = std::map<std::string, Register, std::less<>>;

// A printer with Bluetooth, a wired network and Wi-Fi.
RegisterTable FullModel();
// A printer without them: their switches read 0 and their registers do
// not exist.
RegisterTable BasicModel();

// "NAME=VALUE" for a register of the table, the value spelled for its kind:
// a decimal integer, the text itself, or dotted decimal bytes of the
// register's length ("192.0.2.7"). False, and the table unchanged, when the
// register does not exist or the value does not suit it.
bool ApplySetting(RegisterTable& table, std::string_view assignment);

}  // namespace pravik::sim
