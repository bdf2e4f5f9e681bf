// tuneprofile: printer settings from the command line: list, identify, read
// and set single registers, export and import profiles, write a support
// report, list the registers. The printer is the package's only USB
// printer, the one named with --printer, or the device path given with
// --device (a named pipe reaches the printer simulator); --all works on
// every one.
#include <windows.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/driver_catalogue.h"
#include "common/last_chance.h"
#include "common/package_printers.h"
#include "common/usb/usb_exchange.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/files_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "tuneprofile/profile_commands.h"
#include "tuneprofile/support_report.h"
#include "tuneprofile/win/machine_report_win.h"

namespace {

using namespace pravik;
using tuneprofile::CommandLine;

// A device path given on the command line stands for the printer of the
// same name: the lookup always finds it.
class GivenPathPort final : public usb::UsbPrinterPort {
 public:
  std::string FindUsbDevicePath(std::string_view path) override { return std::string(path); }
  std::unique_ptr<usb::OverlappedFile> Open(const std::string& path, usb::IoDirection direction) override {
    return usb::win::OpenOverlappedFile(path, direction);
  }
};

// A line on standard output or error: UTF-16 on a console, so that a printer
// named outside the code page shows whole; the code page's bytes for a file
// or pipe, as a script reading it expects.
void PrintTo(bool standardError, const AnsiCodec& codec, std::string_view line) {
  win::StdoutLines(codec, standardError).Print(std::string(line) + "\n");
}

// The spooler's printers of the package that have their USB device attached.
struct Connected {
  std::vector<std::string> names;
  bool noDriverInf = false;  // the package's models are not known
};

Connected ConnectedPrinters(const AnsiCodec& codec, usb::UsbPrinterPort& port) {
  win::WinFileSystem files;
  win::WinSpooler spooler;
  Connected connected;
  const std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, codec, win::ProgramFolder());
  connected.noDriverInf = !catalogue;
  if (!catalogue) return connected;
  const auto printers = ListPackagePrinters(spooler, catalogue->families);
  if (!printers) return connected;
  for (const SpoolerPrinterInfo& printer : *printers) {
    if (usb::IsUsbPrinter(port, printer.name)) connected.names.push_back(printer.name);
  }
  return connected;
}

// Opens the printer's device once, as each exchange will; the line that says
// why when it cannot be opened.
std::optional<std::string> CannotOpen(usb::UsbPrinterPort& port, const std::string& name) {
  const std::string path = port.FindUsbDevicePath(name);
  SetLastError(ERROR_FILE_NOT_FOUND);
  if (!path.empty() && port.Open(path, usb::IoDirection::kWrite)) return std::nullopt;
  return tuneprofile::CannotOpenText(path.empty() ? name : path, win::SystemErrorText(GetLastError()));
}

// The program stopped on an unexpected error of its own; 3 and 4 already
// mean "reads back differently" and "a bad command line or file".
constexpr int kAborted = 8;
// A DLL or function of Windows that the program loads after its start is
// not there (common/load_failure.h); the other programs end with 128.
constexpr int kDllNotLoaded = 9;
// A profile is a few kilobytes; a bigger file is no profile, and is refused
// before any of it is read.
constexpr long long kProfileFileLimitBytes = 1 << 20;

bool ReadWholeFile(const std::string& path, std::string& text, bool& tooLarge) {
  FILE* f = _wfopen(win::Widen(path).c_str(), L"rb");
  if (!f) return false;
  struct _stat64 info {};
  tooLarge = _fstat64(_fileno(f), &info) != 0 || info.st_size > kProfileFileLimitBytes;
  if (tooLarge) {
    std::fclose(f);
    return false;
  }
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  FILE* f = _wfopen(win::Widen(path).c_str(), L"wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

std::string UtcNow() {
  SYSTEMTIME t;
  GetSystemTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return text;
}

// Why no printer is connected: the package's models unknown, or none there.
const char* NoneReason(const Connected& connected) {
  return connected.noDriverInf ? tuneprofile::kNoDriverInf : tuneprofile::kNoneConnected;
}

// `list` and `report` cover the --device or --printer printer, else every
// connected one. A device that cannot be opened is named on standard error
// and left out of the list.
int ListOrReport(const CommandLine& line, const AnsiCodec& codec, const Connected& connected,
                 usb::UsbPrinterPort& port, const tuneprofile::Output& output) {
  std::vector<std::string> printers = line.device.empty() ? connected.names : std::vector<std::string>{line.device};
  int code = tuneprofile::kDone;
  const bool none = printers.empty();
  if (!none && !line.printer.empty()) {
    code = tuneprofile::ChoosePrinters(line, connected.names, output, printers);
    if (code != tuneprofile::kDone) printers.clear();
  }
  if (line.verb == CommandLine::Verb::kList) {
    if (none) {
      output.err(NoneReason(connected));
      code = tuneprofile::kNoPrinter;
    }
    std::vector<tuneprofile::PrinterLine> lines;
    for (const std::string& name : printers) {
      if (std::optional<std::string> why = CannotOpen(port, name)) {
        output.err(*why);
        code = tuneprofile::kNoPrinter;
        continue;
      }
      usb::TUsbPrnCmd printer(port, codec, name);
      lines.push_back(tuneprofile::DescribePrinter(printer, name, port.FindUsbDevicePath(name)));
      if (!lines.back().problem.empty()) code = tuneprofile::kNoPrinter;
    }
    // A script reading --json always gets an array, empty when none.
    if (line.json) {
      output.out(tuneprofile::PrinterJson(lines));
    } else if (!lines.empty()) {
      for (const std::string& text : tuneprofile::PrinterTable(lines)) output.out(text);
    }
    return code;
  }
  if (code != tuneprofile::kDone) return code;
  std::vector<tuneprofile::ReportSection> sections = tuneprofile::win::MachineSections(codec);
  if (printers.empty()) sections.push_back({"USB printers", {NoneReason(connected)}});
  for (const std::string& name : printers) {
    usb::TUsbPrnCmd printer(port, codec, name);
    sections.push_back(tuneprofile::PrinterSection(printer, name, port.FindUsbDevicePath(name)));
  }
  const std::string report = tuneprofile::ComposeReport(UtcNow(), sections);
  if (line.file == "-") {
    output.out(std::string_view(report).substr(0, report.ends_with('\n') ? report.size() - 1 : report.size()));
    return tuneprofile::kDone;
  }
  if (!WriteWholeFile(line.file, report)) {
    output.err("cannot write " + line.file);
    return tuneprofile::kUsage;
  }
  output.out("report written to " + line.file);
  return tuneprofile::kDone;
}

int Run(const CommandLine& line, const AnsiCodec& codec) {
  const tuneprofile::Output output{[&](std::string_view s) { PrintTo(false, codec, s); },
                                   [&](std::string_view s) { PrintTo(true, codec, s); }};
  usb::win::UsbPrinterPortWin machinePort;
  GivenPathPort givenPort;
  usb::UsbPrinterPort& port = line.device.empty() ? static_cast<usb::UsbPrinterPort&>(machinePort) : givenPort;

  const Connected connected = line.device.empty() ? ConnectedPrinters(codec, machinePort) : Connected{};
  if (line.verb == CommandLine::Verb::kList || line.verb == CommandLine::Verb::kReport) {
    return ListOrReport(line, codec, connected, port, output);
  }
  // Names and pairs are checked before any printer is asked anything.
  usb::ParsedProfile pairs;
  if (line.verb == CommandLine::Verb::kGet) {
    if (std::optional<std::string> why = tuneprofile::CheckRegisterNames(line.operands)) {
      output.err("refused: " + *why);
      return tuneprofile::kRefused;
    }
  } else if (line.verb == CommandLine::Verb::kSet) {
    if (std::optional<usb::ProfileProblem> problem = usb::ParseAssignments(line.operands, codec, pairs)) {
      output.err("refused, nothing written: " + usb::Describe(*problem));
      return tuneprofile::kRefused;
    }
  }
  std::vector<std::string> printers;
  if (line.device.empty() && connected.names.empty()) {
    output.err(NoneReason(connected));
    return tuneprofile::kNoPrinter;
  }
  if (const int code = tuneprofile::ChoosePrinters(line, connected.names, output, printers);
      code != tuneprofile::kDone) {
    return code;
  }
  for (const std::string& name : printers) {
    if (std::optional<std::string> why = CannotOpen(port, name)) {
      output.err(*why);
      return tuneprofile::kNoPrinter;
    }
  }

  const usb::WaitClock clock{[](uint32_t ms) { Sleep(ms); }};
  if (line.verb != CommandLine::Verb::kExport && line.verb != CommandLine::Verb::kImport) {
    return tuneprofile::ForEachPrinter(
        printers,
        [&](const std::string& name) {
          usb::TUsbPrnCmd printer(port, codec, name);
          switch (line.verb) {
            case CommandLine::Verb::kIdentify: return tuneprofile::Identify(printer, output);
            case CommandLine::Verb::kGet: return tuneprofile::GetRegisters(printer, line.operands, line.json, output);
            default: return tuneprofile::ImportProfile(printer, pairs, {line.dryRun, false}, clock, output);
          }
        },
        output);
  }

  if (line.verb == CommandLine::Verb::kExport) {
    usb::TUsbPrnCmd printer(port, codec, printers[0]);
    std::string file;
    const int code = tuneprofile::ExportProfile(printer, line.withSecrets, UtcNow(), file, output);
    if (code != tuneprofile::kDone) return code;
    if (!WriteWholeFile(line.file, file)) {
      output.err("cannot write " + line.file);
      return tuneprofile::kUsage;
    }
    output.out("saved " + line.file + (line.withSecrets ? " (with secrets)" : ""));
    return tuneprofile::kDone;
  }

  std::string bytes, text;
  if (bool tooLarge = false; !ReadWholeFile(line.file, bytes, tooLarge)) {
    output.err(tooLarge ? "refused, larger than 1 MiB: " + line.file : "cannot read " + line.file);
    return tuneprofile::kUsage;
  }
  if (std::optional<std::string> why = usb::ProfileTextAsUtf8(bytes, text)) {
    output.err("refused, nothing written: " + line.file + ": " + *why);
    return tuneprofile::kRefused;
  }
  usb::ParsedProfile profile;
  if (std::optional<usb::ProfileProblem> problem = usb::ParseProfile(text, codec, profile)) {
    output.err("refused, nothing written: " + line.file + ": " + usb::Describe(*problem));
    return tuneprofile::kRefused;
  }
  return tuneprofile::ForEachPrinter(
      printers,
      [&](const std::string& name) {
        usb::TUsbPrnCmd printer(port, codec, name);
        return tuneprofile::ImportProfile(printer, profile, {line.dryRun, line.force}, clock, output);
      },
      output);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  win::LoadDllsFromSystemFolderOnly();
  win::EndOnLoadFailure("tuneprofile", kDllNotLoaded, win::LoadFailureReport::kStandardError);
  win::SystemAnsiCodec codec;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(win::Narrow(argv[i]));
  std::string error;
  const std::optional<CommandLine> line = tuneprofile::ParseCommandLine(args, error);
  if (!line) {
    PrintTo(true, codec, "tuneprofile: " + error);
    PrintTo(true, codec, tuneprofile::ShortUsageText());
    return tuneprofile::kUsage;
  }
  // Answered without the machine: nothing to look up, nothing to open.
  switch (line->verb) {
    case CommandLine::Verb::kHelp: {
      const std::string usage = tuneprofile::UsageText(line->operands.empty() ? "" : line->operands[0]);
      PrintTo(false, codec, std::string_view(usage).substr(0, usage.size() - 1));
      return tuneprofile::kDone;
    }
    case CommandLine::Verb::kVersion:
      PrintTo(false, codec, "Pravik printer utilities " PRAVIK_SUITE_VERSION " (build " PRAVIK_SUITE_BUILD ")");
      return tuneprofile::kDone;
    case CommandLine::Verb::kRegisters:
      if (line->json) {
        PrintTo(false, codec, tuneprofile::RegisterJson());
      } else {
        for (const std::string& text : tuneprofile::RegisterTable()) PrintTo(false, codec, text);
      }
      return tuneprofile::kDone;
    default: break;
  }
  return RunWithLastChance([&] { return Run(*line, codec); },
                           [&codec](std::string_view text) { PrintTo(true, codec, "tuneprofile: " + std::string(text)); },
                           kAborted);
}
