/*
 * Narrows the spooler's printer list to the printers whose driver belongs to given model families.
 * ListPackagePrinters filters the fetched list in place and asks OfPackageFamily about each
 * driver.
 */
#include "common/package_printers.h"

#include <algorithm>

#include "common/driver_catalogue.h"
#include "common/text.h"

namespace pravik {

bool OfPackageFamily(const std::vector<std::string>& families, std::string_view driverName) {
  // Driver "Foo 200" is compared as "foo".
  const std::string family = AsciiLower(FamilyKey(driverName));
  return std::any_of(families.begin(), families.end(), [&](const std::string& f) { return AsciiLower(f) == family; });
}

std::optional<std::vector<SpoolerPrinterInfo>> ListPackagePrinters(SpoolerPort& spooler,
                                                                   const std::vector<std::string>& families) {
  std::optional<std::vector<SpoolerPrinterInfo>> printers = spooler.ListPrinters();
  // nullopt keeps a failed listing apart from an empty one.
  if (!printers) return std::nullopt;
  std::erase_if(*printers, [&](const SpoolerPrinterInfo& printer) {
    return (printer.attributes & kPrinterWorkOffline) != 0 || !OfPackageFamily(families, printer.driver);
  });
  return printers;
}

}  // namespace pravik
