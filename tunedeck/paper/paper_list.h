// The main window's three parallel paper lists.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/spooler.h"

namespace pravik::tunedeck {

struct PaperLists {
  std::vector<std::string> names;
  // The paper number the driver uses, as decimal text: the form's 1-based
  // place among all the printer's forms, built-in ones included.
  std::vector<std::string> numbers;
  // "%0.1fmm x %0.1fmm"
  std::vector<std::string> sizes;
  bool operator==(const PaperLists&) const = default;
};

// Every form of the printer except the built-in ones; empty when the printer
// cannot be opened or its forms cannot be listed.
PaperLists LoadPaperForms(SpoolerPort& spooler, std::string_view printerName);

// The first listed paper with this number, or -1.
int FindPaperIndex(const PaperLists& lists, int paperNumber);

}  // namespace pravik::tunedeck
