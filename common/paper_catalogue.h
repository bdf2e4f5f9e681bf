// The package's paper sizes: the paper list "install_papers.ini" (one
// section per paper, sizes in thousandths of a millimetre) and the PaperSize
// feature of its GPD files; papers become and stop being spooler forms.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/spooler.h"
#include "common/text.h"

namespace pravik {

// Paper names are cut to this many characters.
constexpr size_t kPaperNameChars = 255;

// Appends the section names of the paper list, in file order.
void ReadIniPaperNames(FileSystem& fs, const AnsiCodec& codec, std::string_view listPath,
                       std::vector<std::string>& list);

// The display names of the PaperSize options of GPD text, in file order.
std::vector<std::string> GpdPaperNames(std::string_view utf8);
// Appends the paper names of a GPD file.
void ReadGpdPaperNames(FileSystem& fs, const AnsiCodec& codec, std::string_view gpdPath,
                       std::vector<std::string>& list);

// The user form one section of the paper list describes; missing keys and
// values without digits count 0.
SpoolerForm PaperForm(std::string_view iniUtf8, std::string_view section);

// Creates the section's form, or replaces the form of that name in place:
// a form that the spooler refuses to change stays as it was.
void InstallPaper(FileSystem& fs, const AnsiCodec& codec, SpoolerPort& spooler, std::string_view listPath,
                  std::string_view section);
// Deletes one user form and looks whether it is gone. A built-in form is
// none of a package's papers and counts as absent, as a missing one does.
Removal DeletePaper(SpoolerPort& spooler, std::string_view formName);

}  // namespace pravik
