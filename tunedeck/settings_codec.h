// The driver's option texts for the panel's settings, and back. Options are
// ASCII and case-sensitive; numbers inside them are read like atol from the
// second character on; every value derived from them stays within int.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pravik::tunedeck {

// atol of the option from its second character: blanks and a sign accepted,
// reading stops at the first non-digit, no digits (or an empty option) is 0,
// and numbers beyond 32 bits saturate as the Windows C runtime's atol does.
int OptionNumber(std::string_view option);

bool IsOn(std::string_view option);  // only "ON" is on
const char* OnOff(bool on);

// Rotation in degrees (0, 90, 180, 270) from "Orientation" and "OrientationExt".
std::optional<int> RotationFromOptions(std::string_view orientation, std::string_view orientationExt);
// The two options for a rotation, "Orientation" first.
std::pair<std::string, std::string> OptionsFromRotation(int degrees);

// Two-choice halftone: 0 for "BW", 1 for "DITHER", nothing otherwise.
std::optional<int> HalftoneIndex(std::string_view option);
const char* HalftoneOption(int index);

// Black level 0..100 split into a tens option ("h%d") and a units one ("l%d").
int LevelFromOptions(std::string_view high, std::string_view low);
std::pair<std::string, std::string> OptionsFromLevel(int position);

// Zoom: "z50" .. "z150" in steps of 5 is item index 0 .. 20.
int ZoomIndexFromOption(std::string_view option);
std::string ZoomOption(int index);

// Trimming: "p00" .. "p95" tenths of a millimetre is position 0 .. 19.
int TrimPositionFromOption(std::string_view option);
std::string TrimOption(int position);

// Offset: "m50" .. "p50" tenths of a millimetre is position -10 .. 10.
int OffsetPositionFromOption(std::string_view option);
std::string OffsetOption(int position);

// Label texts next to the track bars.
std::string LevelLabel(int position);   // "%i"
std::string TrimLabel(int position);    // "%0.1fmm"
std::string OffsetLabel(int position);  // "%c%0.1fmm", '+' above 0, a blank otherwise

// Index of `option` in a list of choices, or nothing.
template <size_t N>
std::optional<int> ChoiceIndex(std::string_view option, const char* const (&choices)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (option == choices[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

inline constexpr const char* kZoomAlignHOptions[] = {"Left", "Center", "Right"};
inline constexpr const char* kZoomAlignVOptions[] = {"Top", "Center", "Bottom"};
inline constexpr const char* kPageMarkOptions[] = {"PageMarkLabel", "PageMarkBlack", "PageMarkNone", "PageMarkTrim"};

}  // namespace pravik::tunedeck
