// INI-style files read the way the Windows profile functions read them
// (GetPrivateProfileStringW and GetPrivateProfileSectionNamesW), so that an
// INF file or the paper list gives the same names and values here as there:
//   - lines end at LF; blanks (and CR, and the DOS end-of-file mark) around a
//     line are ignored, as are empty lines;
//   - a line starting with "[" and holding a "]" opens a section named by
//     what lies between the "[" and the last "]", without blanks around it;
//   - any other line is a key: its name runs to the first "=" with the blanks
//     before the "=" removed; its value starts after the blanks behind it.
//     A line without "=" is a key without a value;
//   - sections and keys are found without regard to (ASCII) case, the first
//     section of a name only;
//   - a key list leaves out keys without a value, empty names and names
//     starting with ";" (comments); names keep their quotes;
//   - a value loses one pair of enclosing double or single quotes and is seen
//     only up to 2,047 UTF-16 characters, the profile buffer this suite uses.
// Text is UTF-8; DecodeTextFile (common/text_file.h) turns the file into it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pravik {

class Profile {
 public:
  static Profile Parse(std::string_view utf8);

  // Every named section in file order, repeats included.
  std::vector<std::string> SectionNames() const;
  // The keys of the first section of that name, in file order; none when
  // there is no such section.
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The key's value, or the empty text when the section or key is missing.
  std::string Value(std::string_view section, std::string_view key) const;

 private:
  struct Key {
    std::string name;
    std::string value;
    bool hasValue = false;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
  };
  const Section* Find(std::string_view section) const;

  std::vector<Section> sections_;  // the first, unnamed, holds keys before any section
};

}  // namespace pravik
