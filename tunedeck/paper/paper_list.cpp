/*
 * Turns the printer's forms into three lists that share one index, and finds the index for a
 * driver's paper number.
 */
#include "tunedeck/paper/paper_list.h"

#include <algorithm>

#include "tunedeck/paper/paper_size.h"

namespace pravik::tunedeck {

PaperLists LoadPaperForms(SpoolerPort& spooler, std::string_view printerName) {
  PaperLists lists;
  auto printer = spooler.Open(printerName);
  if (!printer) return lists;
  auto forms = printer->ListForms();
  if (!forms) return lists;
  int number = 0;
  for (const SpoolerForm& form : *forms) {
    // Counted before built-in forms are skipped: after two built-in forms, the first user form has
    // index 0 but number "3".
    ++number;
    if (form.flags == kFormBuiltin) continue;
    lists.names.push_back(form.name);
    lists.numbers.push_back(std::to_string(number));
    lists.sizes.push_back(FormatPaperSize(form.width, form.height));
  }
  return lists;
}

// Numbers start at 1, so 0, a plug-in that did not answer, gives -1.
int FindPaperIndex(const PaperLists& lists, int paperNumber) {
  auto it = std::find(lists.numbers.begin(), lists.numbers.end(), std::to_string(paperNumber));
  return it == lists.numbers.end() ? -1 : static_cast<int>(it - lists.numbers.begin());
}

}  // namespace pravik::tunedeck
