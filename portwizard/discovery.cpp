/*
 * Turns the text and addresses met while looking for printers into list rows, making no system
 * call for devices or network itself. For USB, ParseUsbStatus reads a listing made with
 * UsbPattern's pattern, and ApplyUsbScan merges the result into the rows. For the network, two
 * functions work out broadcast addresses and one checks a typed address; ParseReply then splits an
 * answer, MatchModel finds its model and AddNetworkPrinter lists it. Only PrinterRows keeps state.
 */
#include "portwizard/discovery.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace pravik::portwizard {
namespace {

std::string Dotted(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
  return text;
}

// CR, LF and CR LF each end one line, and blank lines stay as empty entries. "a\r\nb\n" gives "a"
// and "b", with no empty line after the last break. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The value after the first `name` that starts the datagram or follows a
// ";" (so "GATEWAYIP:" is never taken for "IP:"), up to the next ";", with
// blanks, CR and LF around it removed, and at most the field limit.
std::optional<std::string> Field(std::string_view text, std::string_view name) {
  // A match inside another name is stepped over by one character: in "GATEWAYIP:1;IP:2" the match
  // at 7 follows a "Y", so the search goes on to the one at 12.
  size_t at = 0;
  while ((at = text.find(name, at)) != std::string_view::npos && at > 0 && text[at - 1] != ';') ++at;
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = text.substr(at + name.size());
  value = value.substr(0, value.find(';'));
  constexpr std::string_view kAround = " \t\r\n";
  const size_t first = value.find_first_not_of(kAround);
  value = first == std::string_view::npos ? std::string_view() : value.substr(first);
  // For a blank value npos + 1 wraps to 0, so the field is present but empty, not missing.
  value = value.substr(0, value.find_last_not_of(kAround) + 1);
  return std::string(value.substr(0, kFieldLimit));
}

}  // namespace

std::string UsbKey(std::string_view familyKey) {
  std::string key(familyKey);
  // Changes only a to z, so the result depends on no locale and other bytes stay as they are.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return key;
}

std::string UsbPattern(std::string_view familyKey) { return "USBPRINT\\" + UsbKey(familyKey) + "*"; }

UsbDevices ParseUsbStatus(std::string_view output, std::string_view pattern) {
  // The comparison with the lines is by exact case, which is why UsbPattern puts the key in upper
  // case.
  std::string key(pattern);
  key.erase(std::remove(key.begin(), key.end(), '*'), key.end());
  std::vector<std::string_view> lines = SplitLines(output);
  if (!lines.empty()) lines.pop_back();  // the tool's count line

  UsbDevices devices;
  bool awaitingName = false;
  for (std::string_view line : lines) {
    if (line.find(key) != std::string_view::npos) {
      // An ID that comes while the last one still waits for its name closes that one first. The
      // lines ID1, ID2, "Name: X" give the names ID1 and X.
      if (awaitingName) devices.names.push_back(devices.ids.back());
      devices.ids.emplace_back(line);
      awaitingName = true;
      continue;  // the name is on a line after the ID, never the ID's own
    }
    const size_t name = line.find("Name: ");
    if (awaitingName && name != std::string_view::npos) {
      devices.names.emplace_back(line.substr(name + 6));
      awaitingName = false;
    }
  }
  // The last device may lack a name line too, and no further ID comes to close it.
  if (awaitingName) devices.names.push_back(devices.ids.back());
  return devices;
}

std::string UsbPort(std::string_view instanceId) {
  const size_t amp = instanceId.rfind('&');
  // "USBPRINT\KEY\7&1A2B&0&USB001" gives "USB001".
  return std::string(amp == std::string_view::npos ? instanceId : instanceId.substr(amp + 1));
}

std::vector<std::string> ProbeDestinations(const std::vector<uint32_t>& hostAddresses) {
  std::vector<std::string> destinations;
  for (auto it = hostAddresses.rbegin(); it != hostAddresses.rend(); ++it) {
    destinations.push_back(Dotted((*it & 0xFFFFFF00u) | 0xFF));
  }
  return destinations;
}

std::vector<std::string> SubnetBroadcasts(const std::vector<AdapterNetwork>& networks,
                                          const std::vector<std::string>& sent) {
  std::vector<std::string> broadcasts;
  for (const AdapterNetwork& network : networks) {
    // Also keeps the shift below 32 bits, where its result would be undefined.
    if (network.prefixLength < 1 || network.prefixLength > 30) continue;
    const uint32_t hostBits = 0xFFFFFFFFu >> network.prefixLength;
    const std::string broadcast = Dotted(network.address | hostBits);
    if (std::find(sent.begin(), sent.end(), broadcast) != sent.end() ||
        std::find(broadcasts.begin(), broadcasts.end(), broadcast) != broadcasts.end()) {
      continue;
    }
    broadcasts.push_back(broadcast);
  }
  return broadcasts;
}

std::optional<std::string> DirectProbeAddress(std::string_view text) {
  uint32_t address = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    const size_t start = at;
    uint32_t value = 0;
    while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9')
      value = value * 10 + (text[at++] - '0');
    if (at == start || value > 255) return std::nullopt;
    address = (address << 8) | value;
  }
  const uint32_t first = address >> 24;
  if (at != text.size() || first == 0 || first >= 224) return std::nullopt;
  return Dotted(address);
}

std::optional<PrinterReply> ParseReply(std::string_view datagram) {
  // The limit is applied before the search for a zero byte, so nothing beyond it is looked at.
  std::string_view text = datagram.substr(0, kReplyLimit);
  text = text.substr(0, text.find('\0'));
  std::optional<std::string> address = Field(text, "IP:");
  if (!address) return std::nullopt;
  std::optional<std::string> deviceName = Field(text, "DEVICENAME:");
  if (!deviceName) return std::nullopt;
  return PrinterReply{std::move(*address), std::move(*deviceName)};
}

std::optional<std::string> MatchModel(const std::vector<std::string>& models, std::string_view deviceName) {
  // Only the first space divides: "Brand X200 Pro" matches "x200 pro" but not "Pro".
  const std::string wanted = AsciiLower(deviceName);
  for (const std::string& model : models) {
    const size_t space = model.find(' ');
    const std::string_view tail =
        space == std::string::npos ? std::string_view(model) : std::string_view(model).substr(space + 1);
    if (AsciiLower(tail) == wanted) return model;
  }
  return std::nullopt;
}

bool IsUsbRow(const PrinterRow& row) { return row.key.find("USB") != std::string::npos; }

// The pointer goes into the vector, so it must not be kept across a change of the rows.
const PrinterRow* PrinterRows::Find(std::string_view key) const {
  auto it = std::find_if(rows_.begin(), rows_.end(), [key](const PrinterRow& row) { return row.key == key; });
  return it == rows_.end() ? nullptr : &*it;
}

bool PrinterRows::ApplyUsbScan(const UsbDevices& devices) {
  bool changed = false;
  for (size_t i = 0; i < devices.ids.size(); ++i) {
    const std::string& id = devices.ids[i];
    // Sees the rows added earlier in this loop, so an ID listed twice gives one row. A known
    // device keeps its first name and port.
    if (Find(id) != nullptr) continue;
    rows_.push_back({i < devices.names.size() ? devices.names[i] : id, UsbPort(id), id});
    changed = true;
  }
  // Counted after the additions, so that one row added and one removed still reports a change.
  const size_t before = rows_.size();
  // A scan without devices removes every USB row.
  std::erase_if(rows_, [&](const PrinterRow& row) {
    return IsUsbRow(row) && std::find(devices.ids.begin(), devices.ids.end(), row.key) == devices.ids.end();
  });
  return changed || rows_.size() != before;
}

bool PrinterRows::AddNetworkPrinter(std::string_view model, std::string_view address) {
  // The address alone decides: another model at a listed address is ignored, and one model at two
  // addresses gives two rows.
  if (Find(address) != nullptr) return false;
  rows_.push_back({std::string(model), std::string(address), std::string(address)});
  return true;
}

}  // namespace pravik::portwizard
