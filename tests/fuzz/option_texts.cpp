// Option texts from the plug-in as the settings load reads them, and the
// options and labels the panel makes from any position.
#include <algorithm>

#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/settings_codec.h"

namespace {

// atol with saturation, written out separately: reading stops at 11 digits,
// which is past every 32-bit value, and the sign is applied last.
int32_t ReferenceNumber(std::string_view option) {
  if (option.size() < 2) return 0;
  std::string_view text = option.substr(1);
  size_t i = 0;
  while (i < text.size() && std::string_view(" \t\n\r\v\f").find(text[i]) != std::string_view::npos) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 100'000'000'000) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik::tunedeck;
  pravik::fuzz::Input input(data, size);
  const int32_t position = static_cast<int32_t>(input.Dword());
  const std::vector<std::string> options = pravik::fuzz::SplitAtNul(input.Rest(), 2);
  const std::string& high = options[0];
  const std::string low = options.size() > 1 ? options[1] : "";

  FUZZ_CHECK(OptionNumber(high) == ReferenceNumber(high));
  const int64_t level = 10 * int64_t{ReferenceNumber(high)} + ReferenceNumber(low);
  FUZZ_CHECK(LevelFromOptions(high, low) == std::clamp<int64_t>(level, INT32_MIN, INT32_MAX));
  FUZZ_CHECK(ZoomIndexFromOption(high) == ReferenceNumber(high) / 5 - 10);
  FUZZ_CHECK(TrimPositionFromOption(high) == ReferenceNumber(high) / 5);
  const int offset = OffsetPositionFromOption(high);
  FUZZ_CHECK(offset == (!high.empty() && high[0] == 'm' ? -1 : 1) * (ReferenceNumber(high) / 5));
  RotationFromOptions(high, low);
  HalftoneIndex(high);
  ChoiceIndex(high, kPageMarkOptions);

  // Options written from a position read back as that position, wherever
  // the option's number fits 32 bits.
  const auto [h, l] = OptionsFromLevel(position);
  FUZZ_CHECK(LevelFromOptions(h, l) == position);
  const int64_t zoomNumber = position * int64_t{5} + 50;
  if (zoomNumber >= INT32_MIN && zoomNumber <= INT32_MAX) FUZZ_CHECK(ZoomIndexFromOption(ZoomOption(position)) == position);
  if (position * int64_t{5} <= INT32_MAX && position * int64_t{5} >= INT32_MIN) {
    FUZZ_CHECK(TrimPositionFromOption(TrimOption(position)) == position);
    FUZZ_CHECK(OffsetPositionFromOption(OffsetOption(position)) == position);
  }
  FUZZ_CHECK(LevelLabel(position) == std::to_string(position));
  FUZZ_CHECK(TrimLabel(position).size() > 3);
  FUZZ_CHECK(OffsetLabel(position).size() > 3);
  return 0;
}
