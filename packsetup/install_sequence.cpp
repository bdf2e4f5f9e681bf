#include "packsetup/install_sequence.h"

#include <algorithm>
#include <cstdio>

#include "common/driver_catalogue.h"
#include "common/package_switches.h"
#include "common/package_trust.h"
#include "common/paper_catalogue.h"
#include "common/text.h"

namespace pravik::packsetup {
namespace {

// ERROR_INVALID_NAME: a file name certutil could not be given as one argument.
constexpr uint32_t kInvalidName = 123;

// Hides the window, shows the failure box and ends the program.
void FailureEnding(InstallJob& job, InstallSurface& surface) {
  RescanDevices(job.tools);
  surface.HideWindow();
  surface.ShowError(job.texts.failure, job.texts.failureCaption);
  surface.Terminate();
}

}  // namespace

SetupTexts ChooseTexts(bool useEnglish) {
  if (useEnglish) {
    return {"Start Service Spooler...",
            "Service Spooler Start Fail...",
            "Driver Installing...",
            "Driver Install Fail",
            "Error",
            "%s is missing, nothing was changed",
            "No INF file in driver\\, nothing was changed",
            PackageBusyText(true)};
  }
  return {"开启打印服务...",
          "打印服务开启失败...",
          "正在安装驱动...",
          "打印驱动安装失败",
          "错误",
          "缺少 %s，未做任何更改",
          "driver 文件夹中没有 INF 文件，未做任何更改",
          PackageBusyText(false)};
}

bool EnglishFromArguments(bool useEnglish, const std::vector<std::string>& arguments) {
  constexpr std::string_view kPrefix = "-language:";
  for (const std::string& argument : arguments) {
    const std::string_view text = Unquoted(std::string_view(argument).substr(0, kArgumentBytes));
    if (text.starts_with(kPrefix) && AsciiLower(text.substr(kPrefix.size())).find("english") != std::string::npos) {
      useEnglish = true;
    }
  }
  return useEnglish;
}

const char* const kSetupUsage =
    "usage: packsetup [/quiet] [-language:english]\n"
    "\n"
    "Installs the driver package that lies beside this program: removes what an\n"
    "earlier installation left, trusts the package's own signer, installs the\n"
    "driver and its paper sizes.\n"
    "\n"
    "  /quiet, /q          no window and no box, nothing waits; progress goes to\n"
    "                      standard output, errors to standard error\n"
    "  -language:english   English texts on a Chinese system\n"
    "  /?, -h, --help      this text; nothing is changed\n"
    "\n"
    "exit codes (bits that add up):\n"
    "  0    installed\n"
    "  1    the spooler could not be started; nothing was removed or installed\n"
    "  2    the package installer or the driver is missing, did not start or failed\n"
    "  4    a certificate of the package could not be added\n"
    "  8    stopped on an unexpected error of its own\n"
    "  16   installed; Windows asks for a restart\n"
    "  32   another installer or remover is running; nothing was changed\n"
    "  64   something of the earlier installation is still there (\"not removed:\" lines)\n"
    "  128  a system DLL or function could not be loaded\n"
    "  87   a bad command line; nothing was changed\n";

bool AddCertificates(PackageTools& tools, const std::vector<std::string>& infFiles, ErrorNotice& notice) {
  const std::string& folder = tools.folders.program;
  const TrustPlan plan = PlanPackageTrust(tools.files, tools.codec, folder, infFiles);
  auto relative = [&folder](const std::string& path) { return std::string_view(path).substr(folder.size()); };
  for (const std::string& inf : plan.unsignedInfs) {
    PrintItemLine(tools.out, "no signed catalogue, no certificate added:", inf);
  }
  for (const std::string& path : plan.skipped) PrintItemLine(tools.out, "skip certificate:", relative(path));
  bool all = true;
  for (const TrustAddition& addition : plan.additions) {
    const std::string_view name = relative(addition.path);
    PrintItemLine(tools.out, "add certificate:", addition.store + " " + std::string(name));
    // certutil runs in the program folder: the path from there reaches a
    // certificate in a subfolder too.
    const std::optional<ShellCommand> command = TrustCertificateCommand(tools.folders, name, addition.store);
    std::string why;
    if (!tools.runner.RunElevated(command, kShowHidden, kMaskNoCloseProcess | kMaskNoUi, kCertutilWaitMs, false,
                                  AtLimit::kEnd)) {
      const uint32_t error = command ? tools.runner.LastShellError() : kInvalidName;
      why = "certutil.exe error" + std::to_string(static_cast<int32_t>(error));
    } else if (const int code = tools.runner.LastElevatedExitCode(); code == kStillActive) {
      why = "certutil.exe did not finish within " + std::to_string(kCertutilWaitMs / 1000) + " s and was ended";
    } else if (code != 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(code));
      why = std::string("certutil.exe refused it: ") + hex;
    }
    if (why.empty()) continue;
    notice.ShowError(std::string(name) + ": " + why, "Error");
    all = false;
  }
  return all;
}

std::optional<std::string> MissingPackagePart(PackageTools& tools, const SetupTexts& texts) {
  auto hasFile = [&tools](const std::string& pattern) {
    // A folder whose name fits the pattern does not count as the file.
    const std::vector<FolderEntry> entries = tools.files.List(pattern);
    return std::any_of(entries.begin(), entries.end(), [](const FolderEntry& e) { return !e.folder; });
  };
  const std::string installer = "dpinst_" + tools.folders.arch + ".exe";
  if (!hasFile(tools.folders.program + installer)) {
    std::string reason = texts.installerMissing;
    // With arch "x64" the English text becomes "dpinst_x64.exe is missing, nothing was changed".
    if (const size_t at = reason.find("%s"); at != std::string::npos) reason.replace(at, 2, installer);
    return reason;
  }
  if (!hasFile(tools.folders.program + "driver\\*.inf")) return texts.driverMissing;
  return std::nullopt;
}

int ExecuteInstall(InstallJob& job, InstallSurface& surface) {
  PackageTools& tools = job.tools;
  if (!job.lock.TryTake()) {
    surface.ShowError(job.texts.busy, job.texts.failureCaption);
    surface.Terminate();
    return kSetupBusy;
  }
  if (const std::optional<std::string> missing = MissingPackagePart(tools, job.texts)) {
    surface.ShowError(*missing, job.texts.failureCaption);
    surface.Terminate();
    return kSetupInstallerFailed;
  }
  if (!job.services.IsServiceRunning("Spooler")) {
    surface.ShowStatus(job.texts.startingSpooler);
    tools.sleep(kSpoolerStartPauseMs);
    if (!job.services.EnsureServiceRunning("Spooler")) {
      surface.ShowStatus(job.texts.spoolerFailed);
      FailureEnding(job, surface);
      return kSetupSpoolerFailed;
    }
    tools.sleep(kSpoolerStartPauseMs);
  }
  CollectInventory(tools, job.inventory, InventorySummary::kPrint);
  surface.ShowStatus(job.texts.installing);
  int code = RemovePreviousInstallation(tools, job.inventory, surface) ? kSetupDone : kSetupNotRemoved;
  if (!AddCertificates(tools, job.inventory.infFiles, surface)) code |= kSetupCertificateFailed;
  for (size_t i = 0; i < job.inventory.infFiles.size(); ++i) {
    // The installer takes the whole "driver" folder each time.
    const DpinstOutcome outcome = InstallDriverPackage(tools, surface);
    if (!outcome.succeeded) code |= kSetupInstallerFailed;
    if (outcome.restartNeeded) code |= kSetupRestartNeeded;
  }
  const std::string paperList = tools.folders.program + "install_papers.ini";
  for (const std::string& paper : job.inventory.iniPaperNames) {
    InstallPaper(tools.files, tools.codec, tools.spooler, paperList, paper);
  }
  RescanDevices(tools);
  surface.Terminate();
  return code;
}

}  // namespace pravik::packsetup
