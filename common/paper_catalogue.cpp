#include "common/paper_catalogue.h"

#include "common/profile.h"
#include "common/text_file.h"

namespace pravik {
namespace {

bool Has(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

std::string ReadText(FileSystem& fs, const AnsiCodec& codec, std::string_view path) {
  std::optional<std::string> bytes = fs.ReadAll(path);
  return bytes ? DecodeTextFile(*bytes, codec) : std::string();
}

// The option's name from a "*Name: ..." line: what follows the first colon,
// without the spaces and double quotes around it (tabs stay).
std::string OptionName(std::string_view line) {
  std::string_view name = line.substr(line.find(':') + 1);
  const auto trimmed = [](char c) { return c == ' ' || c == '"'; };
  while (!name.empty() && trimmed(name.front())) name.remove_prefix(1);
  while (!name.empty() && trimmed(name.back())) name.remove_suffix(1);
  return std::string(FirstCharacters(name, kPaperNameChars));
}

// Lengths wrap at 32 bits, as the spooler's fields do.
int32_t Minus(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// atol: leading blanks, a sign, digits; anything else reads 0.
int32_t AsLong(const std::string& text) {
  int32_t value = 0;
  ScanDec32(text, value);
  return value;
}

}  // namespace

void ReadIniPaperNames(FileSystem& fs, const AnsiCodec& codec, std::string_view listPath,
                       std::vector<std::string>& list) {
  for (std::string& name : Profile::Parse(ReadText(fs, codec, listPath)).SectionNames())
    list.push_back(std::move(name));
}

// Lines are scanned as UTF-8, whose multi-byte characters hold no ASCII
// byte, so a brace or colon is always one.
std::vector<std::string> GpdPaperNames(std::string_view utf8) {
  std::vector<std::string> names;
  bool inFeature = false;
  int depth = 0;
  for (std::string_view line : SplitLines(utf8)) {
    if (Has(line, "Feature") && Has(line, "PaperSize")) {
      inFeature = true;  // a brace on this line is not counted
      continue;
    }
    if (!inFeature) continue;
    if (Has(line, "{")) ++depth;
    if (Has(line, "}") && --depth == 0) inFeature = false;
    // Depth 2 is inside an option block; the feature's own *Name is at 1.
    if (depth >= 2 && Has(line, "*Name") && Has(line, ":")) names.push_back(OptionName(line));
  }
  return names;
}

void ReadGpdPaperNames(FileSystem& fs, const AnsiCodec& codec, std::string_view gpdPath,
                       std::vector<std::string>& list) {
  for (std::string& name : GpdPaperNames(ReadText(fs, codec, gpdPath))) list.push_back(std::move(name));
}

SpoolerForm PaperForm(std::string_view iniUtf8, std::string_view section) {
  const Profile ini = Profile::Parse(iniUtf8);
  const auto key = [&](std::string_view name) { return AsLong(ini.Value(section, name)); };
  const int32_t width = key("Width");
  const int32_t height = key("Height");
  return {.flags = kFormUser,
          .name = std::string(section),
          .width = width,
          .height = height,
          .left = key("MarginLeft"),
          .top = key("MarginTop"),
          .right = Minus(width, key("MarginRight")),
          .bottom = Minus(height, key("MarginBottom"))};
}

void InstallPaper(FileSystem& fs, const AnsiCodec& codec, SpoolerPort& spooler, std::string_view listPath,
                  std::string_view section) {
  const SpoolerForm form = PaperForm(ReadText(fs, codec, listPath), section);
  std::unique_ptr<SpoolerPrinter> server = spooler.OpenServer();
  if (!server) return;
  // Replacing in place, not deleting and adding: when the spooler refuses the
  // new values (a zero size, say), the form that was there is kept.
  if (!server->ReplaceForm(form.name, form)) server->AddNewForm(form);
}

Removal DeletePaper(SpoolerPort& spooler, std::string_view formName) {
  const std::unique_ptr<SpoolerPrinter> server = spooler.OpenServer();
  if (!server) return {Removal::Outcome::kStays, "the spooler could not be opened"};
  const std::optional<SpoolerForm> there = server->ReadForm(formName);
  if (!there || there->flags == kFormBuiltin) return {Removal::Outcome::kAbsent, {}};
  const bool deleted = server->RemoveForm(formName);
  if (!server->ReadForm(formName)) return {};
  return {Removal::Outcome::kStays, deleted ? "the spooler still has it" : "the spooler refused to delete it"};
}

}  // namespace pravik
