// The installed printers that run one of the package's drivers: a printer
// belongs to the package when its driver name, up to the first space, is one
// of the catalogue's model families (compared without regard to case).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/spooler.h"

namespace pravik {

bool OfPackageFamily(const std::vector<std::string>& families, std::string_view driverName);

// The spooler's local printers of the package's families that are not marked
// offline, in the spooler's order; nothing when the list cannot be had.
std::optional<std::vector<SpoolerPrinterInfo>> ListPackagePrinters(SpoolerPort& spooler,
                                                                   const std::vector<std::string>& families);

}  // namespace pravik
