#include "tunedeck/startup.h"

#include <string_view>

namespace pravik::tunedeck {
namespace {

enum class Field { DialogWindow, ParentWindow, ImageVersion, PluginVersion, PrinterName };

struct Prefix {
  std::string_view text;
  Field field;
};

// Compared byte for byte, case-sensitively, in this order; the first match decides.
constexpr Prefix kPrefixes[] = {
    {"-hdialog:", Field::DialogWindow},    {"-hparent:", Field::ParentWindow}, {"-image_ver:", Field::ImageVersion},
    {"-oemui_ver:", Field::PluginVersion}, {"-printer:", Field::PrinterName},
};

void Apply(Field field, std::string_view value, const AnsiCodec& codec, StartupParams& params) {
  switch (field) {
    case Field::DialogWindow: ScanHex32(value, params.DialogWindow); break;
    case Field::ParentWindow: ScanHex32(value, params.ParentWindow); break;
    case Field::ImageVersion: ScanDec32(value, params.ImageVersion); break;
    case Field::PluginVersion: ScanDec32(value, params.PluginVersion); break;
    case Field::PrinterName: params.PrinterName = codec.FromAnsi(value); break;
  }
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& ansiArgs, const AnsiCodec& codec, StartupParams& params) {
  for (const std::string& raw : ansiArgs) {
    std::string_view arg(raw);
    // A double-byte character that the cut would split goes entirely: its
    // lone lead byte could not be converted back to the same bytes anyway.
    arg = codec.Cut(arg, kMaxArgumentBytes);
    // A token that kept its surrounding quotes (a name with blanks) loses them.
    if (!arg.empty() && arg.front() == '"') arg.remove_prefix(1);
    if (!arg.empty() && arg.back() == '"') arg.remove_suffix(1);
    if (arg.empty() || arg.front() != '-') continue;
    for (const Prefix& prefix : kPrefixes) {
      if (arg.substr(0, prefix.text.size()) == prefix.text) {
        Apply(prefix.field, arg.substr(prefix.text.size()), codec, params);
        break;
      }
    }
  }
}

EmbedDpi ChooseEmbedDpi(const HostDpiFacts& facts) {
  if (!facts.callsPresent || !facts.hostAwareness) return {};
  int dpi = facts.hostDpi;
  // An unaware window is drawn at 96 DPI and stretched by the system; the
  // others at the DPI they were made for.
  if (dpi <= 0) dpi = *facts.hostAwareness == DpiAwareness::kUnaware ? 96 : facts.systemDpi;
  return {facts.hostAwareness, dpi};
}

}  // namespace pravik::tunedeck
