/*
 * Carries one paper change over a command line to a separate run of the program and makes it
 * there. The sending side turns a PaperChange into parameters and reads them back as a check on
 * itself; the receiving side parses its arguments strictly, opens the print server and returns an
 * exit code. Both sides use the same parser and the same table of operations, so what is sent
 * cannot drift from what is accepted.
 */
#include "tunedeck/paper/paper_elevation.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace pravik::tunedeck {
namespace {

constexpr std::string_view kOperationPrefix = "-paper-form:";
constexpr std::string_view kNamePrefix = "-name:";
constexpr std::string_view kSizePrefix = "-size:";
// A printer's settings name the chosen form in 31 UTF-16 units.
constexpr size_t kMaxNameUnits = 31;

struct Operation {
  std::string_view word;
  PaperChangeKind kind;
};
// PaperRunParameters uses its lookup by kind without a test, so each PaperChangeKind needs a row
// here.
constexpr Operation kOperations[] = {
    {"add", PaperChangeKind::kAdd}, {"change", PaperChangeKind::kChange}, {"delete", PaperChangeKind::kDelete}};

bool ValidName(std::string_view name) {
  // The name travels in quotes. A quote inside it would end the argument early, and a backslash at
  // the end would escape the closing quote under the Windows rules for splitting command lines.
  // Elsewhere a backslash is an ordinary character and passes.
  if (name.empty() || name.back() == '\\') return false;
  size_t units = 0;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '"') return false;
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units <= kMaxNameUnits;
}

// "-?[0-9]+" within 32 bits, nothing before or after.
std::optional<int32_t> Integer(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Ten digits are enough for any 32-bit number and always fit 64 bits, so from_chars cannot
  // overflow. Negating in 64 bits lets the range check accept -2147483648 and still refuse
  // 2147483648.
  if (digits.empty() || digits.size() > 10 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (text.starts_with('-')) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool ReadSizes(std::string_view text, SpoolerForm& form) {
  // The order must match the one Sizes writes.
  int32_t* fields[] = {&form.width, &form.height, &form.left, &form.top, &form.right, &form.bottom};
  for (size_t i = 0; i < std::size(fields); ++i) {
    const size_t comma = text.find(',');
    const bool last = i + 1 == std::size(fields);
    // Each number but the last needs a comma after it and the last must have none, so five numbers
    // are refused as well as seven.
    if (last != (comma == std::string_view::npos)) return false;
    const std::optional<int32_t> value = Integer(text.substr(0, comma));
    if (!value) return false;
    *fields[i] = *value;
    if (!last) text.remove_prefix(comma + 1);
  }
  // Margins may be zero or negative; only width and height must be positive.
  return form.width > 0 && form.height > 0;
}

std::string Sizes(const SpoolerForm& f) {
  std::string text;
  for (int32_t v : {f.width, f.height, f.left, f.top, f.right, f.bottom}) {
    if (!text.empty()) text += ',';
    text += std::to_string(v);
  }
  return text;
}

}  // namespace

bool AsksForPaperRun(const std::vector<std::string>& arguments) {
  // The prefix counts at any position, while ReadPaperRunRequest accepts it only in arguments[1];
  // a misplaced one is thus still a request, but a refused one.
  return std::any_of(arguments.begin(), arguments.end(),
                     [](const std::string& argument) { return argument.starts_with(kOperationPrefix); });
}

std::optional<std::string> PaperRunParameters(const PaperChange& change) {
  const auto op = std::find_if(std::begin(kOperations), std::end(kOperations),
                               [&](const Operation& o) { return o.kind == change.kind; });
  // The empty first entry stands where a real argument list has the program's name, so the reader
  // finds the same indexes.
  std::vector<std::string> arguments{"", std::string(kOperationPrefix) + std::string(op->word),
                                     std::string(kNamePrefix) + change.form.name};
  if (change.kind != PaperChangeKind::kDelete) arguments.push_back(std::string(kSizePrefix) + Sizes(change.form));
  // What the run would refuse, or read otherwise, is not sent.
  if (ReadPaperRunRequest(arguments) != change) return std::nullopt;
  // Names may hold spaces, hence the quotes: adding "Label A" gives -paper-form:add "-name:Label
  // A" -size: and the six numbers.
  std::string parameters = arguments[1] + " \"" + arguments[2] + "\"";
  if (arguments.size() > 3) parameters += " " + arguments[3];
  return parameters;
}

std::optional<PaperChange> ReadPaperRunRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3 || !arguments[1].starts_with(kOperationPrefix)) return std::nullopt;
  const std::string_view word = std::string_view(arguments[1]).substr(kOperationPrefix.size());
  const auto op = std::find_if(std::begin(kOperations), std::end(kOperations),
                               [&](const Operation& o) { return o.word == word; });
  if (op == std::end(kOperations)) return std::nullopt;
  PaperChange change;
  change.kind = op->kind;
  // The count includes the program's name and must match exactly; a delete with a size argument is
  // refused.
  const size_t expected = change.kind == PaperChangeKind::kDelete ? 3 : 4;
  if (arguments.size() != expected || !arguments[2].starts_with(kNamePrefix)) return std::nullopt;
  change.form.name = arguments[2].substr(kNamePrefix.size());
  if (!ValidName(change.form.name)) return std::nullopt;
  if (change.kind != PaperChangeKind::kDelete) {
    if (!arguments[3].starts_with(kSizePrefix) ||
        !ReadSizes(std::string_view(arguments[3]).substr(kSizePrefix.size()), change.form)) {
      return std::nullopt;
    }
  }
  return change;
}

// Shared by PaperController::Change and RunPaperChange, so the spooler gets the same calls
// whichever process makes the change. A change replaces the form under its own name and cannot
// rename it.
bool ApplyPaperChange(SpoolerPrinter& printer, const PaperChange& change) {
  switch (change.kind) {
    case PaperChangeKind::kAdd: return printer.AddNewForm(change.form);
    case PaperChangeKind::kChange: return printer.ReplaceForm(change.form.name, change.form);
    case PaperChangeKind::kDelete: return printer.RemoveForm(change.form.name);
  }
  return false;
}

int RunPaperChange(SpoolerPort& spooler, const std::vector<std::string>& arguments) {
  const std::optional<PaperChange> change = ReadPaperRunRequest(arguments);
  // A bad command line is answered before the spooler is touched. Further down, a server that
  // cannot be opened and a change that is turned down give the same code.
  if (!change) return kPaperRunBadCommandLine;
  // The forms are the print server's, whichever printer showed them.
  const std::unique_ptr<SpoolerPrinter> server = spooler.OpenServer();
  if (!server) return kPaperRunRefused;
  return ApplyPaperChange(*server, *change) ? kPaperRunDone : kPaperRunRefused;
}

}  // namespace pravik::tunedeck
