/*
 * Translates between option texts and control positions with stateless functions, mostly in pairs,
 * one for each direction. Numeric options are read through OptionNumber, which drops the first
 * character unchecked, and are then scaled; writing scales back and formats. Unknown rotation and
 * halftone words give nullopt, whereas numeric options give a number whatever the text.
 */
#include "tunedeck/settings_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/text.h"

namespace pravik::tunedeck {
namespace {

// The value passes through varargs, so Number must match the format exactly: int for %d, long long
// for %lld.
template <typename Number>
std::string Format(const char* format, Number value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

int OptionNumber(std::string_view option) { return option.size() < 2 ? 0 : Atol32(option.substr(1)); }

bool IsOn(std::string_view option) { return option == "ON"; }
const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

std::optional<int> RotationFromOptions(std::string_view orientation, std::string_view orientationExt) {
  bool portrait = orientation == "PORTRAIT";
  bool landscape = orientation == "LANDSCAPE_CC90";
  bool extOn = orientationExt == "ON";
  bool extOff = orientationExt == "OFF";
  if (portrait && extOff) return 0;
  if (portrait && extOn) return 180;
  if (landscape && extOff) return 90;
  if (landscape && extOn) return 270;
  return std::nullopt;
}

// Degrees other than the four rotations give PORTRAIT and OFF.
std::pair<std::string, std::string> OptionsFromRotation(int degrees) {
  bool landscape = degrees == 90 || degrees == 270;
  bool turned = degrees == 180 || degrees == 270;
  return {landscape ? "LANDSCAPE_CC90" : "PORTRAIT", turned ? "ON" : "OFF"};
}

std::optional<int> HalftoneIndex(std::string_view option) {
  if (option == "BW") return 0;
  if (option == "DITHER") return 1;
  return std::nullopt;
}

const char* HalftoneOption(int index) { return index == 0 ? "BW" : "DITHER"; }

// "h7" and "l5" give 10 * 7 + 5 = 75.
int LevelFromOptions(std::string_view high, std::string_view low) {
  // Saturated as the option numbers are: the track bar then clamps it.
  const int64_t level = 10 * int64_t{OptionNumber(high)} + OptionNumber(low);
  return static_cast<int>(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX));
}

// Quotient and remainder share their sign, so 10 * tens + units restores the position: -15 gives
// h-1 and l-5.
std::pair<std::string, std::string> OptionsFromLevel(int position) {
  // C++ division truncates toward zero, as the driver's encoding expects.
  return {Format("h%d", position / 10), Format("l%d", position % 10)};
}

// "z75" gives 75 / 5 - 10 = 5; a text without digits gives -10, so callers can't count on a valid
// index.
int ZoomIndexFromOption(std::string_view option) { return OptionNumber(option) / 5 - 10; }
std::string ZoomOption(int index) { return Format("z%lld", index * 5LL + 50); }

int TrimPositionFromOption(std::string_view option) { return OptionNumber(option) / 5; }
std::string TrimOption(int position) { return Format("p%02lld", position * 5LL); }

int OffsetPositionFromOption(std::string_view option) {
  int position = OptionNumber(option) / 5;
  return !option.empty() && option[0] == 'm' ? -position : position;
}

// The sign moves into the letter, hence the absolute value: -3 gives "m15". Multiplying by 5LL
// keeps large positions from overflowing int.
std::string OffsetOption(int position) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%c%02lld", position < 0 ? 'm' : 'p', std::llabs(position * 5LL));
  return buffer;
}

std::string LevelLabel(int position) { return Format("%i", position); }

std::string TrimLabel(int position) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0.1fmm", position * 5.0 * 0.1);
  return buffer;
}

// A minus comes from the number format itself, after the blank: -3 gives " -1.5mm".
std::string OffsetLabel(int position) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%c%0.1fmm", position > 0 ? '+' : ' ', position * 5.0 * 0.1);
  return buffer;
}

}  // namespace pravik::tunedeck
