#include "common/profile.h"

#include <algorithm>

#include "common/text.h"

namespace pravik {
namespace {

constexpr size_t kValueBufferChars = 2048;

bool IsProfileBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1a;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsProfileBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsProfileBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && AsciiLower(a) == AsciiLower(b); }

// One character of the walk that both counts below share, so that a value
// is measured and cut alike: its bytes by its lead byte (within the text),
// and its UTF-16 units. A stray continuation byte is one character, as the
// system's conversion makes it one replacement character.
struct Utf8Step {
  size_t bytes;
  size_t units;
};
Utf8Step StepAt(std::string_view utf8, size_t i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return {std::min(bytes, utf8.size() - i), bytes == 4 ? 2u : 1u};
}

// The longest start of `utf8` that takes at most `units` UTF-16 code units.
std::string_view FirstUtf16Units(std::string_view utf8, size_t units) {
  size_t i = 0;
  size_t used = 0;
  while (i < utf8.size()) {
    const Utf8Step step = StepAt(utf8, i);
    if (used + step.units > units) break;
    used += step.units;
    i += step.bytes;
  }
  return utf8.substr(0, i);
}

size_t Utf16Units(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Utf8Step step = StepAt(utf8, i);
    units += step.units;
    i += step.bytes;
  }
  return units;
}

// What the value buffer receives: one pair of enclosing quotes removed when
// the closing one still fits in the buffer, then at most 2,047 characters.
std::string BufferedValue(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    std::string_view rest = value.substr(1);
    if (Utf16Units(rest) <= kValueBufferChars) return std::string(rest.substr(0, rest.size() - 1));
    return std::string(FirstUtf16Units(rest, kValueBufferChars - 1));
  }
  return std::string(FirstUtf16Units(value, kValueBufferChars - 1));
}

}  // namespace

Profile Profile::Parse(std::string_view utf8) {
  Profile profile;
  profile.sections_.emplace_back();
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = TrimRight(TrimLeft(utf8.substr(start, end - start)));
    start = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[') {
      size_t close = line.rfind(']');
      if (close != std::string_view::npos) {
        profile.sections_.push_back({std::string(TrimRight(TrimLeft(line.substr(1, close - 1)))), {}});
        continue;
      }
    }
    Key key;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      key.name = line;
    } else {
      key.name = TrimRight(line.substr(0, equals));
      key.value = TrimLeft(line.substr(equals + 1));
      key.hasValue = true;
    }
    profile.sections_.back().keys.push_back(std::move(key));
  }
  return profile;
}

std::vector<std::string> Profile::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) {
    if (!s.name.empty()) names.push_back(s.name);
  }
  return names;
}

const Profile::Section* Profile::Find(std::string_view section) const {
  for (const Section& s : sections_) {
    if (!s.name.empty() && SameName(s.name, section)) return &s;
  }
  return nullptr;
}

std::vector<std::string> Profile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const Section* s = Find(section);
  if (s == nullptr) return names;
  for (const Key& key : s->keys) {
    if (key.name.empty() || key.name.front() == ';' || !key.hasValue) continue;
    names.push_back(key.name);
  }
  return names;
}

std::string Profile::Value(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (s == nullptr) return {};
  for (const Key& k : s->keys) {
    if (SameName(k.name, key)) return k.hasValue ? BufferedValue(k.value) : std::string();
  }
  return {};
}

}  // namespace pravik
