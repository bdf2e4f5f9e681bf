// tuneprofile: printer settings from the command line: list, identify, read
// and set single registers, export and import profiles, write a support
// report. The printer is the package's only USB printer, or the device path
// given with --device (a named pipe reaches the printer simulator); --all
// works on every one.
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
std::vector<std::string> ConnectedPrinters(const AnsiCodec& codec, usb::UsbPrinterPort& port) {
  win::WinFileSystem files;
  win::WinSpooler spooler;
  std::vector<std::string> names;
  const std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, codec, win::ProgramFolder());
  if (!catalogue) return names;
  const auto printers = ListPackagePrinters(spooler, catalogue->families);
  if (!printers) return names;
  for (const SpoolerPrinterInfo& printer : *printers) {
    if (usb::IsUsbPrinter(port, printer.name)) names.push_back(printer.name);
  }
  return names;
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

// `list` and `report` cover the --device printer, else every connected one.
int ListOrReport(const CommandLine& line, const AnsiCodec& codec, const std::vector<std::string>& connected,
                 usb::UsbPrinterPort& port, const tuneprofile::Output& output) {
  const std::vector<std::string> printers = line.device.empty() ? connected : std::vector<std::string>{line.device};
  int code = tuneprofile::kDone;
  if (line.verb == CommandLine::Verb::kList) {
    if (printers.empty()) {
      output.err("no USB printer of the package is connected");
      return tuneprofile::kNoPrinter;
    }
    std::vector<tuneprofile::PrinterLine> lines;
    for (const std::string& name : printers) {
      usb::TUsbPrnCmd printer(port, codec, name);
      lines.push_back(tuneprofile::DescribePrinter(printer, name, port.FindUsbDevicePath(name)));
      if (!lines.back().problem.empty()) code = tuneprofile::kNoPrinter;
    }
    if (line.json) {
      output.out(tuneprofile::PrinterJson(lines));
    } else {
      for (const std::string& text : tuneprofile::PrinterTable(lines)) output.out(text);
    }
    return code;
  }
  std::vector<tuneprofile::ReportSection> sections = tuneprofile::win::MachineSections(codec);
  if (printers.empty()) sections.push_back({"USB printers", {"none connected"}});
  for (const std::string& name : printers) {
    usb::TUsbPrnCmd printer(port, codec, name);
    sections.push_back(tuneprofile::PrinterSection(printer, name, port.FindUsbDevicePath(name)));
  }
  if (!WriteWholeFile(line.file, tuneprofile::ComposeReport(UtcNow(), sections))) {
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

  const std::vector<std::string> connected =
      line.device.empty() ? ConnectedPrinters(codec, machinePort) : std::vector<std::string>();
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
  if (const int code = tuneprofile::ChoosePrinters(line, connected, output, printers); code != tuneprofile::kDone) {
    return code;
  }

  const usb::WaitClock clock{[](uint32_t ms) { Sleep(ms); }};
  if (line.verb != CommandLine::Verb::kExport && line.verb != CommandLine::Verb::kImport) {
    return tuneprofile::ForEachPrinter(
        printers,
        [&](const std::string& name) {
          usb::TUsbPrnCmd printer(port, codec, name);
          switch (line.verb) {
            case CommandLine::Verb::kIdentify: return tuneprofile::Identify(printer, output);
            case CommandLine::Verb::kGet: return tuneprofile::GetRegisters(printer, line.operands, output);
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

  std::string text;
  if (bool tooLarge = false; !ReadWholeFile(line.file, text, tooLarge)) {
    output.err(tooLarge ? "refused, larger than 1 MiB: " + line.file : "cannot read " + line.file);
    return tuneprofile::kUsage;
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
    PrintTo(true, codec, tuneprofile::kUsageText);
    return tuneprofile::kUsage;
  }
  return RunWithLastChance([&] { return Run(*line, codec); },
                           [&codec](std::string_view text) { PrintTo(true, codec, "tuneprofile: " + std::string(text)); },
                           kAborted);
}
