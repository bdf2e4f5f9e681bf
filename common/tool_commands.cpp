/*
 * Builds the command lines for the Windows tools and the package's own programs as plain strings;
 * nothing here starts one. A builder takes its program from ToolPath, which looks the file up in
 * kTools and joins it to one of the caller's ToolFolders, and then adds the arguments. Printer
 * names, ports, addresses and the like are first tested by Quoted, Bare or a check in the builder
 * itself, and a refusal comes back as an empty optional that the caller must test. No state is
 * kept between calls, so their order is free.
 */
#include "common/tool_commands.h"

#include <cstdint>

namespace pravik {
namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + s.
std::string InQuotes(std::string_view v) {
  // Parentheses matter here: braces would choose the list constructor and give the character 1
  // followed by a quote.
  std::string quoted(1, '"');
  quoted += v;
  quoted += '"';
  return quoted;
}

bool HasQuote(std::string_view v) { return v.find('"') != std::string_view::npos; }

// "value" for a value that stays one argument inside double quotes.
std::optional<std::string> Quoted(std::string_view v) {
  // An empty value passes and becomes a pair of quotes, which is still one argument. Backslashes
  // inside the value do no harm, as only one right before the closing quote would escape it.
  if (HasQuote(v) || v.ends_with('\\')) return std::nullopt;
  return InQuotes(v);
}

// A value that stays one argument without quotes.
std::optional<std::string> Bare(std::string_view v) {
  // A backslash at the end is accepted, unlike in Quoted, because no closing quote follows it.
  if (v.empty() || HasQuote(v) || v.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  return std::string(v);
}

// ToolPath compares the first column exactly, case included, so a builder must spell a file as it
// stands here. A new tool needs its row first: for an unlisted file, Tool would return only two
// quotes.
constexpr ToolEntry kTools[] = {
    {"reg.exe", ToolFolder::kNativeSystem,
     "writes the language setting into the registry view that the 64-bit driver and the language rule read"},
    {"rundll32.exe", ToolFolder::kNativeSystem,
     "printui.dll makes queues and opens preferences for drivers installed for the machine's processor only; "
     "the WOW64 copy would look for a 32-bit driver"},
    {"devcon", ToolFolder::kProgram,
     "the package's, built for the machine's processor (its name says which): a 32-bit device tool cannot "
     "manage the devices of 64-bit Windows"},
    {"dpinst", ToolFolder::kProgram,
     "the package's, built for the machine's processor (its name says which): a 32-bit driver installer cannot "
     "install drivers on 64-bit Windows"},
    {"certutil.exe", ToolFolder::kSystem, "either copy writes the one machine-wide certificate store"},
    {"cscript.exe", ToolFolder::kSystem, "prnport.vbs reaches the spooler through WMI, the same from either copy"},
    {"control.exe", ToolFolder::kSystem, "opens a view of the shell, the same from either copy"},
    {"cmd.exe", ToolFolder::kSystem, "its batch file changes into the native system folder itself"},
    {"packsetup.exe", ToolFolder::kProgram, "the package's own installer"},
    {"portwizard.exe", ToolFolder::kProgram, "the package's own install wizard"},
};

std::string Tool(const ToolFolders& f, std::string_view file) { return InQuotes(ToolPath(f, file)); }

std::string PrintUi(const ToolFolders& f) { return Tool(f, "rundll32.exe") + " printui.dll"; }

// The switches are joined straight to "printui.dll", so they bring their own leading comma and the
// blank before the value: a printer named Office ends as printui.dll,PrintUIEntry /k /n "Office".
Command PrintUiOnOne(const ToolFolders& f, std::string_view switches, std::string_view value) {
  std::optional<std::string> quoted = Quoted(value);
  if (!quoted) return std::nullopt;
  return PrintUi(f) + std::string(switches) + *quoted;
}

}  // namespace

std::span<const ToolEntry> ToolTable() { return kTools; }

std::string ToolPath(const ToolFolders& f, std::string_view file) {
  for (const ToolEntry& tool : kTools) {
    if (tool.file != file) continue;
    switch (tool.folder) {
      case ToolFolder::kNativeSystem:
        return f.nativeSystem + std::string(file);
      case ToolFolder::kSystem:
        return f.system + std::string(file);
      case ToolFolder::kProgram:
        return f.program + std::string(file) + (file.ends_with(".exe") ? "" : "_" + f.arch + ".exe");
    }
  }
  return {};
}

std::string ToolArchitectureFor(uint16_t processorArchitecture) {
  constexpr uint16_t kAmd64 = 9;
  constexpr uint16_t kIa64 = 6;
  return processorArchitecture == kAmd64 || processorArchitecture == kIa64 ? "x64" : "x32";
}

Command TestPageCommand(const ToolFolders& f, std::string_view printer) {
  return PrintUiOnOne(f, ",PrintUIEntry /k /n ", printer);
}

Command PreferencesCommand(const ToolFolders& f, std::string_view printer) {
  return PrintUiOnOne(f, ",PrintUIEntry /e /n ", printer);
}

Command AddTcpPortCommand(const ToolFolders& f, std::string_view address, std::string_view script) {
  // Bare only makes sure that the address stays one argument, not that it is a valid address. It
  // is used twice below, in the port name and as the host.
  std::optional<std::string> a = Bare(address);
  // A path is quoted: system folders may hold spaces.
  std::optional<std::string> s = script.find('\\') == std::string_view::npos ? Bare(script) : Quoted(script);
  if (!a || !s) return std::nullopt;
  return Tool(f, "cscript.exe") + " " + *s + " -a -r IP_" + *a + " -h " + *a + " -n 9100 -o raw";
}

Command AddQueueCommand(const ToolFolders& f, std::string_view queue, std::string_view port, std::string_view model) {
  std::optional<std::string> q = Quoted(queue), p = Quoted(port), m = Quoted(model);
  if (!q || !p || !m) return std::nullopt;
  return PrintUi(f) + " PrintUIEntry /q /if /b " + *q + " /r " + *p + " /m " + *m;
}

Command DevconDriverPackagesCommand(const ToolFolders& f) { return Tool(f, "devcon") + " dp_enum"; }

Command DevconStatusCommand(const ToolFolders& f, std::string_view familyKey) {
  std::optional<std::string> key = Bare(familyKey);
  if (!key) return std::nullopt;
  // The star is added after the check and matches the rest of the instance ID: the key ABC gives
  // USBPRINT\ABC*.
  return Tool(f, "devcon") + " status USBPRINT\\" + *key + "*";
}

Command DevconRescanCommand(const ToolFolders& f) { return Tool(f, "devcon") + " rescan"; }

Command DevconRestartUsbPrintersCommand(const ToolFolders& f) {
  return Tool(f, "devcon") + " restart *class_07*";
}

Command DpinstCommand(const ToolFolders& f) {
  // No backslash is added after "driver", since Quoted refuses a value that ends with one.
  std::optional<std::string> driverFolder = Quoted(f.program + "driver");
  if (!driverFolder) return std::nullopt;
  return Tool(f, "dpinst") + " /SW /LM /F /SA /PATH " + *driverFolder;
}

std::optional<ShellCommand> TrustCertificateCommand(const ToolFolders& f, std::string_view fileName,
                                                    std::string_view store) {
  if (fileName.empty() || HasQuote(fileName)) return std::nullopt;
  std::string name(fileName);
  if (name.find_first_of(" \t") != std::string::npos) {
    std::optional<std::string> quoted = Quoted(name);
    if (!quoted) return std::nullopt;
    name = *quoted;
  }
  // The shell takes the file and its parameters apart, so the path goes in without quotes, unlike
  // in Tool. The certificate's name is relative to the program folder, which is passed as the
  // working folder.
  return ShellCommand{ToolPath(f, "certutil.exe"), "-addstore " + std::string(store) + " " + name, f.program};
}

ShellCommand PackageSetupCommand(const ToolFolders& f) { return {ToolPath(f, "packsetup.exe"), "", f.program}; }

Command StoreLanguageCommand(const ToolFolders& f, std::string_view value) {
  for (char c : value) {
    // The allowed set has no quote, blank or backslash, so the value can stand between quotes
    // below without going through Quoted.
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return std::nullopt;
  }
  // /f makes reg overwrite an existing value without asking, which would otherwise wait for an
  // answer.
  return Tool(f, "reg.exe") +
         " add \"HKLM\\SOFTWARE\\Selmar\\Printer\" /v drv_language /t REG_SZ /d \"" + std::string(value) + "\" /f";
}

Command ControlPrintersCommand(const ToolFolders& f) { return Tool(f, "control.exe") + " printers"; }

Command InstallWizardCommand(const ToolFolders& f) { return Tool(f, "portwizard.exe"); }

std::string BatchFileText(std::string_view nativeSystemFolder, std::string_view command) {
  std::string_view folder = nativeSystemFolder;
  if (folder.size() > 3 && folder.ends_with('\\')) folder.remove_suffix(1);  // keep "C:\" whole
  // /d lets cd change the drive as well. The last line is expanded only when cmd reaches it, after
  // the command has run, so the batch file hands on that command's exit code.
  return "cd /d \"" + std::string(folder) + "\"\r\n" + std::string(command) + "\r\nexit /b %errorlevel%\r\n";
}

}  // namespace pravik
