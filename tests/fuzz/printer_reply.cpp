// A network printer's reply to the probe, as the wizard reads it, matches it
// against the catalogue's models and lists it.
#include <string_view>

#include "portwizard/discovery.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik::portwizard;
  const std::string_view datagram(reinterpret_cast<const char*>(data), size);
  const std::optional<PrinterReply> reply = ParseReply(datagram);
  if (!reply) return 0;
  // Each value is a whole field of the text that is read, without its end.
  std::string_view text = datagram.substr(0, kReplyLimit);
  text = text.substr(0, text.find('\0'));
  for (const auto& [key, value] : {std::pair{"IP:", &reply->address}, std::pair{"DEVICENAME:", &reply->deviceName}}) {
    FUZZ_CHECK(value->size() <= kFieldLimit);
    FUZZ_CHECK(value->find(';') == std::string::npos && value->find('\0') == std::string::npos);
    FUZZ_CHECK(text.find(std::string(key) + *value) != std::string_view::npos);
  }
  const std::vector<std::string> models{"Pravik LX20", "Pravik LX30", "LX40"};
  PrinterRows rows;
  if (const std::optional<std::string> model = MatchModel(models, reply->deviceName)) {
    FUZZ_CHECK(rows.AddNetworkPrinter(*model, reply->address));
    FUZZ_CHECK(!rows.AddNetworkPrinter(*model, reply->address));
    FUZZ_CHECK(rows.Rows().size() == 1);
  }
  return 0;
}
