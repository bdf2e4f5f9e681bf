// The support report: one UTF-8 text file that tells a support desk what
// this machine and its printers are. What could not be read is named in its
// place; the report is written all the same.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/usb/usb_prn_cmd.h"

namespace pravik::tuneprofile {

struct ReportSection {
  std::string title;
  std::vector<std::string> lines;
};

// The file's text: a heading with the time it was written, then each section
// under its "[title]" line.
std::string ComposeReport(std::string_view writtenAt, const std::vector<ReportSection>& sections);

// "LABEL: could not be read (WHY)"; the one spelling of a gap in the report.
std::string Unreadable(std::string_view label, std::string_view why);

// One connected printer: its device path, model and firmware, then every
// register it reports and every register of the pages it has, passwords as
// "(set)" or "(empty)". A register it does not answer is named as such;
// after two in a row the printer is taken to have stopped answering, and the
// rest are named without asking it.
ReportSection PrinterSection(usb::TUsbPrnCmd& printer, const std::string& name, const std::string& device);

}  // namespace pravik::tuneprofile
