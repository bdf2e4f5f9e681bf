// A profile file as an import reads it: whatever it accepts holds only
// values its registers can take, and saving those values gives a file that
// reads back to the same values.
#include <map>
#include <string>
#include <string_view>

#include "common/usb/printer_profile.h"
#include "common/usb/usb_frame.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik::usb;
  const pravik::Utf8AnsiCodec codec;
  ParsedProfile profile;
  if (ParseProfile(std::string_view(reinterpret_cast<const char*>(data), size), codec, profile)) return 0;
  FUZZ_CHECK(profile.format == kProfileFormat && !profile.model.empty());

  PrinterSnapshot snapshot;
  snapshot.model = profile.model;
  std::map<std::string, std::string> values;
  for (const ProfileEntry& entry : profile.entries) {
    if (entry.reg->type == ProfileValue::kText) {
      FUZZ_CHECK(entry.value.find('\0') == std::string::npos);
      FUZZ_CHECK(entry.value.size() <= MaxTextBytes(entry.reg->name));
    }
    FUZZ_CHECK(values.emplace(entry.reg->name, entry.value).second);
    snapshot.values[entry.reg->name] = entry.value;
  }
  for (const ProfilePage& page : ProfilePages()) snapshot.pages.push_back(&page);

  ParsedProfile again;
  FUZZ_CHECK(!ParseProfile(WriteProfile(snapshot, true, "-"), codec, again));
  std::map<std::string, std::string> reread;
  for (const ProfileEntry& entry : again.entries) reread.emplace(entry.reg->name, entry.value);
  FUZZ_CHECK(reread == values);
  FUZZ_CHECK(again.model == profile.model);
  return 0;
}
