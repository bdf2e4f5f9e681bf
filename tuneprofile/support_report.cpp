/*
 * Turns sections into the report's text and fills one printer's section by questioning it register
 * by register. PrinterSection sends its reads through a single PatientReader, so the count of
 * silent answers carries over from the info registers to the profile pages. Register lines gather
 * in a list of their own, since the model and firmware that head the section come out of those
 * same reads. A failed read becomes a line in the list and the work goes on, so a section comes
 * back even from a silent printer.
 */
#include "tuneprofile/support_report.h"

#include <map>
#include <optional>

#include "common/usb/printer_profile.h"

namespace pravik::tuneprofile {

std::string ComposeReport(std::string_view writtenAt, const std::vector<ReportSection>& sections) {
  std::string text = "Pravik printer utilities: support report\nWritten: " + std::string(writtenAt) + "\n";
  for (const ReportSection& section : sections) {
    text += "\n[" + section.title + "]\n";
    for (const std::string& line : section.lines) text += line + "\n";
  }
  return text;
}

std::string Unreadable(std::string_view label, std::string_view why) {
  return std::string(label) + ": could not be read (" + std::string(why) + ")";
}

namespace {

// Asks the printer one register at a time, and stops asking once it has
// left two questions in a row unanswered.
class PatientReader {
 public:
  // Keeps a reference to the caller's list, which must outlive the reader; failures thus land
  // between the values, in the order asked.
  explicit PatientReader(std::vector<std::string>& lines) : lines_(lines) {}

  // Runs `read`; on failure names the register and returns false.
  template <typename Read>
  bool Ask(const char* name, Read read) {
    // Once two reads in a row have failed, `read` is not called again, so nothing can reset the
    // count and the rest are only named. A failure, an answer and another failure leave it at 1,
    // and asking goes on.
    if (silentInARow_ >= 2) {
      lines_.push_back(std::string(name) + ": not read (the printer had stopped answering)");
      return false;
    }
    if (read()) {
      silentInARow_ = 0;
      return true;
    }
    ++silentInARow_;
    lines_.push_back(Unreadable(name, "the printer did not answer"));
    return false;
  }

 private:
  std::vector<std::string>& lines_;
  int silentInARow_ = 0;
};

}  // namespace

ReportSection PrinterSection(usb::TUsbPrnCmd& printer, const std::string& name, const std::string& device) {
  std::vector<std::string> registers;
  PatientReader reader(registers);
  // A register that did not answer has no entry, while one that answered with an empty text has an
  // empty one; the header lines below depend on that difference.
  std::map<std::string, std::string, std::less<>> info;  // as read, texts unquoted
  for (const usb::InfoRegister& reg : usb::InfoRegisters()) {
    std::string value;
    const bool read = reader.Ask(reg.name, [&] {
      int32_t n = 0;
      if (reg.text) return printer.ReadText(reg.name, &value);
      if (!printer.ReadInt(reg.name, &n)) return false;
      value = std::to_string(n);
      return true;
    });
    if (!read) continue;
    registers.push_back(std::string(reg.name) + "=" + (reg.text ? usb::QuoteText(value) : value));
    info[reg.name] = value;
  }
  for (const usb::ProfilePage& page : usb::ProfilePages()) {
    if (page.presenceSwitch) {
      // Only a switch that was read as "0" skips the page. If the switch went unanswered, the
      // page's registers are still put to the reader.
      auto it = info.find(page.presenceSwitch);
      if (it != info.end() && it->second == "0") {
        registers.push_back(std::string("[") + page.section + "] page: none on this printer");
        continue;
      }
    }
    for (const usb::ProfileRegister& reg : page.registers) {
      std::string value;
      if (reader.Ask(reg.name, [&] { return usb::ReadProfileValue(printer, reg, value); })) {
        registers.push_back(usb::ShownLine(reg, value));
      }
    }
  }
  // Check this before using info[...], which would add an empty entry for a missing register.
  auto known = [&info](const char* reg) { return info.find(reg) != info.end(); };
  ReportSection section{"USB printer " + name, {"Device: " + device}};
  section.lines.push_back(known("OEM_MODELNAME") ? "Model: " + info["OEM_MODELNAME"]
                                                 : Unreadable("Model", "the printer did not answer"));
  // Both parts must have been read. "1.20" and "5" give "1.20.5"; an empty VERSION_CMD gives just
  // "1.20".
  if (known("VERSION") && known("VERSION_CMD")) {
    const std::string& command = info["VERSION_CMD"];
    section.lines.push_back("Firmware: " + info["VERSION"] + (command.empty() ? "" : "." + command));
  } else {
    section.lines.push_back(Unreadable("Firmware", "the printer did not answer"));
  }
  section.lines.insert(section.lines.end(), registers.begin(), registers.end());
  return section;
}

}  // namespace pravik::tuneprofile
