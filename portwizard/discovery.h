// What the wizard decides while it looks for printers, without the system:
// the device tool's status listing, the probe's broadcast addresses, a
// printer's reply, the model it names, and the rows of the printer list.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portwizard/network_probe.h"

namespace pravik::portwizard {

// The devices of one "status" listing of the device tool, in its order; the
// name at the same position as its instance ID.
struct UsbDevices {
  std::vector<std::string> ids;
  std::vector<std::string> names;
  bool operator==(const UsbDevices&) const = default;
};

// A family key as the device tool's pattern holds it: ASCII upper case.
std::string UsbKey(std::string_view familyKey);
// The device tool's pattern for one family key: "USBPRINT\KEY*".
std::string UsbPattern(std::string_view familyKey);

// Reads the tool's "status PATTERN" output: each line holding the pattern
// without its "*" is a device's instance ID, and the first "Name: " line after
// it, before the next ID, its name. The last line (the tool's count) is never
// an ID. A device without a name line of its own is named by its ID, so the
// two lists stay in step.
UsbDevices ParseUsbStatus(std::string_view output, std::string_view pattern);

// The Port column of a USB row: the text after the ID's last "&", or the
// whole ID when it has none.
std::string UsbPort(std::string_view instanceId);

// The probe's destinations for the host's IPv4 addresses in their order:
// "a.b.c.255" of each, in sending order, from the last address to the first.
// The same a.b.c twice gives the same destination twice.
std::vector<std::string> ProbeDestinations(const std::vector<uint32_t>& hostAddresses);

// Besides those, the directed broadcast address of each adapter's real
// subnet, in the adapters' order: each address once and none already in
// `sent`. A prefix of 0 (the limited broadcast), 31 or 32 (no broadcast
// address) gives none.
std::vector<std::string> SubnetBroadcasts(const std::vector<AdapterNetwork>& networks,
                                          const std::vector<std::string>& sent);

// A printer's address typed by the user, to be probed directly: the text is
// exactly four decimal numbers up to 255 joined by dots, and a unicast
// address (not 0.x.x.x, multicast, reserved or 255.255.255.255). Nothing
// otherwise.
std::optional<std::string> DirectProbeAddress(std::string_view text);

// The probe datagram and where it goes.
constexpr char kProbeByte = 0x30;
constexpr uint16_t kProbePort = 3000;
// Bytes of a reply that are read; the rest is ignored.
constexpr size_t kReplyLimit = 8095;
// Bytes of a field value that are used.
constexpr size_t kFieldLimit = 255;

// A printer's answer, in the system's ANSI code page.
struct PrinterReply {
  std::string address;
  std::string deviceName;
  bool operator==(const PrinterReply&) const = default;
};

// Reads a reply: the text up to its first zero byte, of its first 8,095
// bytes; the values after the first "IP:" and the first "DEVICENAME:" that
// start the text or follow a ";", each up to the next ";", without blanks,
// CR and LF around it, and at most 255 bytes. Nothing without both fields.
std::optional<PrinterReply> ParseReply(std::string_view datagram);

// The first model whose text after its first space (the whole text when it
// has none) equals the device name, ignoring the case of ASCII letters.
std::optional<std::string> MatchModel(const std::vector<std::string>& models, std::string_view deviceName);

// One row of the printer list; the key identifies it.
struct PrinterRow {
  std::string name;
  std::string port;
  std::string key;
  bool operator==(const PrinterRow&) const = default;
};

// A row is a USB row when its key holds "USB" (a numeric address never does).
bool IsUsbRow(const PrinterRow& row);

// The printer list: USB rows follow each scan, network rows are only added.
class PrinterRows {
 public:
  const std::vector<PrinterRow>& Rows() const { return rows_; }

  // Adds, at the end, a row for each device not listed yet, then removes the
  // USB rows whose device the scan no longer found. True when rows changed.
  bool ApplyUsbScan(const UsbDevices& devices);
  // Adds a row for a printer at an address not listed yet. True when added.
  bool AddNetworkPrinter(std::string_view model, std::string_view address);

 private:
  const PrinterRow* Find(std::string_view key) const;
  std::vector<PrinterRow> rows_;
};

}  // namespace pravik::portwizard
