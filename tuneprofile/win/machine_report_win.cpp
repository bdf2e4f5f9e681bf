/*
 * Collects what the report says about the machine, one function for each section, and
 * MachineSections puts them in order. A failed query leaves a line in its section instead of
 * stopping the report. The printer section depends on the driver catalogue loaded from the
 * program's folder, while the driver store section finds its providers in the INF files itself and
 * then searches devcon's output for them.
 */
#include "tuneprofile/win/machine_report_win.h"

#include <windows.h>

#include <winspool.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/driver_catalogue.h"
#include "common/package_inventory.h"
#include "common/package_printers.h"
#include "common/win/files_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/scoped.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"

namespace pravik::tuneprofile::win {
namespace {

using pravik::win::Narrow;
using pravik::win::Widen;

std::string ErrorText(DWORD error) { return "error " + std::to_string(error); }

ReportSection Suite() {
  ReportSection section{"Suite", {}};
  section.lines.push_back("Version: " PRAVIK_SUITE_VERSION);
  // The pointer size tells which build is running, not whether Windows itself is 64-bit; the
  // Architecture line covers that.
  section.lines.emplace_back(sizeof(void*) == 8 ? "Build: " PRAVIK_SUITE_BUILD " (64-bit)"
                                                : "Build: " PRAVIK_SUITE_BUILD " (32-bit)");
  section.lines.push_back("Program: " + pravik::win::ProgramPath());
  return section;
}

std::string ArchitectureName(WORD architecture) {
  switch (architecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return "x64";
    case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
    case PROCESSOR_ARCHITECTURE_ARM64: return "ARM64";
    case PROCESSOR_ARCHITECTURE_ARM: return "ARM";
    default: return "processor architecture " + std::to_string(architecture);
  }
}

ReportSection Windows() {
  ReportSection section{"Windows", {}};
  // GetVersionEx answers what the manifest claims to support; ntdll's own
  // call gives the real version.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  // ntdll is already loaded in every Windows process, so its handle is only looked up and must not
  // be freed.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
  OSVERSIONINFOW version{};
  // The size must be filled in before the call, since it tells Windows which form of the structure
  // it was given.
  version.dwOSVersionInfoSize = sizeof version;
  if (rtlGetVersion && rtlGetVersion(&version) == 0) {
    std::string text = std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + "." +
                       std::to_string(version.dwBuildNumber);
    // The service pack text is empty on a system without one, and the version then ends at the
    // build number.
    if (version.szCSDVersion[0]) {
      text += ' ';
      text += Narrow(version.szCSDVersion);
    }
    section.lines.push_back("Version: " + text);
  } else {
    section.lines.push_back(Unreadable("Version", "RtlGetVersion is missing"));
  }
  SYSTEM_INFO info{};
  // The native call matters for a 32-bit build: on x64 Windows, GetSystemInfo would report x86 to
  // it.
  GetNativeSystemInfo(&info);
  section.lines.push_back("Architecture: " + ArchitectureName(info.wProcessorArchitecture));
  section.lines.push_back("ANSI code page: " + std::to_string(GetACP()));
  // A language identifier in decimal, for example 1033 for English (United States).
  section.lines.push_back("User interface language: " + std::to_string(GetUserDefaultUILanguage()));
  return section;
}

// The driver's version as its INF states it: four numbers.
std::string DriverVersion(const std::string& printerName) {
  // OpenPrinterW takes a non-const pointer, so the name needs a writable string of its own.
  std::wstring name = Widen(printerName);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return Unreadable("driver version", ErrorText(GetLastError()));
  // Owns the handle from here on, so each return below closes it.
  const pravik::win::ScopedPrinter printer(handle);
  DWORD needed = 0;
  // The first call has no buffer and is meant to fail; it only sets `needed`. That size also
  // covers the strings stored behind the structure, so sizeof(DRIVER_INFO_6W) would be too small.
  GetPrinterDriverW(printer.get(), nullptr, 6, nullptr, 0, &needed);
  // A size of zero means the call failed for some reason other than the missing buffer.
  if (needed == 0) return Unreadable("driver version", ErrorText(GetLastError()));
  auto buffer = std::make_unique<BYTE[]>(needed);
  if (!GetPrinterDriverW(printer.get(), nullptr, 6, buffer.get(), needed, &needed)) {
    return Unreadable("driver version", ErrorText(GetLastError()));
  }
  const auto* driver = reinterpret_cast<const DRIVER_INFO_6W*>(buffer.get());
  // Four 16-bit numbers packed into 64 bits, the highest first: 0x0001000200030004 prints as
  // 1.2.3.4. With each at most 65535 the text needs 38 characters, which fits the buffer.
  const DWORDLONG v = driver->dwlDriverVersion;
  char text[64];
  std::snprintf(text, sizeof text, "driver version %u.%u.%u.%u", static_cast<unsigned>(v >> 48 & 0xFFFF),
                static_cast<unsigned>(v >> 32 & 0xFFFF), static_cast<unsigned>(v >> 16 & 0xFFFF),
                static_cast<unsigned>(v & 0xFFFF));
  return text;
}

ReportSection InstalledPrinters(const std::optional<DriverCatalogue>& catalogue) {
  ReportSection section{"Installed printers", {}};
  // Without the catalogue there are no families to tell the package's printers by, so the spooler
  // is not asked at all.
  if (!catalogue) {
    section.lines.push_back(Unreadable("Printers", "the package's driver INF is not beside the program"));
    return section;
  }
  pravik::win::WinSpooler spooler;
  const std::optional<std::vector<SpoolerPrinterInfo>> printers = spooler.ListPrinters();
  if (!printers) {
    section.lines.push_back(Unreadable("Printers", "the spooler did not list them"));
    return section;
  }
  for (const SpoolerPrinterInfo& printer : *printers) {
    // The driver's name decides, not the printer's, so a renamed printer is still listed.
    if (!OfPackageFamily(catalogue->families, printer.driver)) continue;
    section.lines.push_back(printer.name + ": driver " + printer.driver + ", port " + printer.port + ", " +
                            DriverVersion(printer.name));
  }
  // Sets a list that was read and held no match apart from one that could not be read.
  if (section.lines.empty()) section.lines.push_back("none");
  return section;
}

ReportSection DriverStorePackages(const AnsiCodec& codec) {
  ReportSection section{"Driver store", {}};
  pravik::win::WinFileSystem files;
  const ToolFolders folders = pravik::win::MachineToolFolders();
  std::vector<std::string> infs, providers;
  FindPackageFiles(files, folders.program, "*.inf", infs);
  for (const std::string& inf : infs) {
    const std::string provider = ReadInfProvider(files, codec, inf);
    // Several INFs may name the same provider; keeping it once stops its packages from being
    // listed again for each file.
    if (!provider.empty() && std::find(providers.begin(), providers.end(), provider) == providers.end()) {
      providers.push_back(provider);
    }
  }
  // Checked before devcon is started, as its output could not be searched without a provider.
  if (providers.empty()) {
    section.lines.push_back(Unreadable("Packages", "no driver INF with a provider beside the program"));
    return section;
  }
  pravik::win::WinProcessRunner runner;
  std::string output;
  // dp_enum lists a few dozen lines; a minute is far beyond what it takes.
  const int code = runner.RunCaptured(DevconDriverPackagesCommand(folders), output, 60000);
  // These two codes mean there is no finished listing to search; going on could report "none of" a
  // provider whose packages are installed.
  if (code == kRunFailed || code == kStillActive) {
    section.lines.push_back(Unreadable("Packages", code == kRunFailed ? "devcon did not start" : "devcon did not end"));
    return section;
  }
  for (const std::string& provider : providers) {
    const std::vector<std::string> packages = OemPackagesInDevconOutput(codec.FromAnsi(output), provider);
    // Each provider gets its own answer, so one without packages still shows beside one that has
    // some.
    if (packages.empty()) section.lines.push_back("none of " + provider);
    for (const std::string& package : packages) section.lines.push_back(package + " (" + provider + ")");
  }
  return section;
}

}  // namespace

// The catalogue may be empty here; InstalledPrinters turns that into a line of its section, and
// the other sections do not need it.
std::vector<ReportSection> MachineSections(const AnsiCodec& codec) {
  pravik::win::WinFileSystem files;
  const std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, codec, pravik::win::ProgramFolder());
  return {Suite(), Windows(), InstalledPrinters(catalogue), DriverStorePackages(codec)};
}

}  // namespace pravik::tuneprofile::win
