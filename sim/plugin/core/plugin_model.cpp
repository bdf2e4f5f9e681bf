/*
 * Simulates the plug-in's side of the request channel from one ordered list of keyword and option
 * pairs. The constructor fills the list, Set and Remove alter it, and Answer turns a request code
 * and payload into reply bytes or into no reply. State persists between requests, so an option
 * written by code 4 is what code 3 reads next. The behaviour switches distort or suppress replies
 * but do not undo a change already made.
 */
#include "sim/plugin/core/plugin_model.h"

#include <algorithm>
#include <cstdlib>

namespace pravik::sim {
namespace {

// Includes the closing NUL, so a keyword keeps at most 63 characters in the table.
constexpr size_t kRecordSize = 64;
constexpr size_t kOversize = (1u << 20) + 4096;

// The settings a freshly installed label printer's driver reports.
const std::pair<const char*, const char*> kSettings[] = {
    {"Orientation", "PORTRAIT"},   {"OrientationExt", "OFF"},     {"PaperRotate", "OFF"},
    {"Halftone", "DITHER"},        {"BlacknessAdjustH", "h5"},    {"BlacknessAdjustL", "l0"},
    {"HalftoneRed", "BW"},         {"BlacknessRedAdjustH", "h5"}, {"BlacknessRedAdjustL", "l0"},
    {"FlipHorizontal", "OFF"},     {"FlipVertical", "OFF"},       {"PrintReverse", "OFF"},
    {"PrintDualColor", "OFF"},     {"PrintZoom", "z100"},         {"PrintZoomAlignH", "Center"},
    {"PrintZoomAlignV", "Center"}, {"PrintTrimTop", "p00"},       {"PrintTrimBottom", "p00"},
    {"PrintOffsetX", "p00"},       {"PrintOffsetY", "p00"},       {"PageMark", "PageMarkLabel"},
};

// These get no "Default" twin, unlike the settings above.
const std::pair<const char*, const char*> kFixed[] = {
    {"PrintDualColorSupport", "ON"}, {"MarginLeftDefaultMm", "mm2.0"},   {"MarginRightDefaultMm", "mm2.0"},
    {"MarginTopDefaultMm", "mm0.0"}, {"MarginBottomDefaultMm", "mm0.0"},
};

}  // namespace

// List order is the record order of the code 1 table: 21 settings, their 21 twins, then 5 fixed
// entries, so 47 records or 3008 bytes at first.
PluginModel::PluginModel() {
  for (const auto& [keyword, option] : kSettings) features_.emplace_back(keyword, option);
  for (const auto& [keyword, option] : kSettings) features_.emplace_back(std::string(keyword) + "Default", option);
  for (const auto& [keyword, option] : kFixed) features_.emplace_back(keyword, option);
}

// An existing keyword keeps its place; a new one goes to the end, which lengthens the table by one
// record.
void PluginModel::Set(const std::string& keyword, const std::string& option) {
  auto it = std::find_if(features_.begin(), features_.end(), [&](const auto& f) { return f.first == keyword; });
  if (it == features_.end()) features_.emplace_back(keyword, option);
  else it->second = option;
}

// Matches the exact keyword, so removing "PageMark" leaves "PageMarkDefault"; an absent keyword
// changes nothing.
void PluginModel::Remove(const std::string& keyword) {
  std::erase_if(features_, [&](const auto& f) { return f.first == keyword; });
}

std::optional<std::string> PluginModel::Get(const std::string& keyword) const {
  for (const auto& [k, v] : features_) {
    if (k == keyword) return v;
  }
  return std::nullopt;
}

std::optional<PluginReply> PluginModel::Answer(uint32_t code, const std::string& payload) {
  PluginReply reply;
  switch (code) {
    case 1:
      for (const auto& feature : features_) {
        std::string record = feature.first.substr(0, kRecordSize - 1);
        record.resize(kRecordSize, '\0');
        reply.bytes += record;
      }
      // Eight extra bytes break the multiple of 64: 3008 becomes 3016.
      if (behaviour.oddTable) reply.bytes += std::string("Trailing", 8);
      break;
    case 3: {
      std::optional<std::string> option = Get(payload);
      if (!option) return std::nullopt;  // an unknown feature gets no answer
      reply.bytes = *option;
      reply.bytes.push_back('\0');
      // The padding follows the NUL, so the option still reads correctly as a C string.
      if (behaviour.oversizeReply) reply.bytes.resize(kOversize, 'x');
      break;
    }
    case 4: {
      size_t eq = payload.find('=');
      // Splits at the first '=', so "A=B=C" stores "B=C" under "A". The write happens before the
      // acknowledgement check and holds even when no reply goes out.
      if (eq != std::string::npos) Set(payload.substr(0, eq), payload.substr(eq + 1));
      if (!behaviour.acknowledgeWrites) return std::nullopt;
      break;
    }
    case 5:
      // Text without a leading number selects paper 0.
      currentPaper = std::atoi(payload.c_str());
      if (!behaviour.acknowledgeWrites) return std::nullopt;
      break;
    case 6:
      reply.bytes = std::to_string(currentPaper);
      reply.bytes.push_back('\0');
      break;
    case 7:
      if (!behaviour.acknowledgeWrites) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  // Tested after the switch, so a silent peer still carries out writes.
  if (behaviour.noReply) return std::nullopt;
  if (behaviour.zeroMarker) reply.marker = 0;
  return reply;
}

// An empty payload still leaves the tab after the code.
std::string FormatLogLine(uint32_t code, const std::string& payload) {
  return std::to_string(code) + "\t" + payload + "\n";
}

}  // namespace pravik::sim
