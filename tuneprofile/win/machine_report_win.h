// The support report's sections about this machine: the suite, Windows, the
// package's installed printers and its packages in the driver store.
#pragma once
#include <vector>

#include "common/text.h"
#include "tuneprofile/support_report.h"

namespace pravik::tuneprofile::win {

std::vector<ReportSection> MachineSections(const AnsiCodec& codec);

}  // namespace pravik::tuneprofile::win
