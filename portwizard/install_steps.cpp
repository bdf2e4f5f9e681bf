#include "portwizard/install_steps.h"

#include <algorithm>
#include <string_view>

#include "portwizard/startup.h"

namespace pravik::portwizard {
namespace {

constexpr std::string_view kLanguagePrefix = "-store-language:";
constexpr std::string_view kDriverArgument = "-install-driver";
constexpr std::string_view kUsbArgument = "-install-usb";
constexpr std::string_view kAddressPrefix = "-network-printer-address:";
constexpr std::string_view kModelPrefix = "-network-printer-model:";

constexpr uint32_t kRescanPauseMs = 2000;

constexpr int kSetupRanBit = 0x10000;
constexpr int kSetupRestart = 16;
constexpr int kSetupCertificateNotStarted = 4;
// Something of an earlier installation stayed: packsetup named it in its own
// box and installed the driver all the same.
constexpr int kSetupEarlierNotRemoved = 64;

}  // namespace

bool AsksForElevatedRun(const std::vector<std::string>& arguments) {
  // Matching by prefix is wider than the reader on purpose of the check: "-install-usbx" also
  // counts as asking for the run, though ReadElevatedRunRequest then refuses it.
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    for (std::string_view prefix : {kLanguagePrefix, kDriverArgument, kUsbArgument, kAddressPrefix, kModelPrefix}) {
      if (argument.starts_with(prefix)) return true;
    }
    return false;
  });
}

std::optional<std::string> ElevatedRunParameters(const PrivilegedRequest& request,
                                                 const std::vector<std::string>& models) {
  // The empty entry takes the place of argument 0, which the reader skips and the loop below
  // leaves out.
  std::vector<std::string> arguments{""};
  if (request.language) arguments.push_back(std::string(kLanguagePrefix) + *request.language);
  if (request.driver) arguments.emplace_back(kDriverArgument);
  if (request.usb) arguments.emplace_back(kUsbArgument);
  if (request.network) {
    // A backslash before the closing quote would escape it.
    if (request.network->model.find('\\') != std::string::npos) return std::nullopt;
    arguments.push_back(std::string(kAddressPrefix) + request.network->address);
    arguments.push_back(std::string(kModelPrefix) + request.network->model);
  }
  // What the elevated run would refuse, or read otherwise, is not sent.
  if (ReadElevatedRunRequest(arguments, models) != request) return std::nullopt;
  std::string parameters;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (!parameters.empty()) parameters += ' ';
    // Only the model may hold blanks; every other value is checked free of them.
    parameters += arguments[i].starts_with(kModelPrefix) ? "\"" + arguments[i] + "\"" : arguments[i];
  }
  return parameters;
}

std::optional<PrivilegedRequest> ReadElevatedRunRequest(const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& models) {
  PrivilegedRequest request;
  size_t next = 1;
  // Past the end this gives an empty view, which matches no argument, so a missing one needs no
  // check of its own.
  auto at = [&](size_t i) { return i < arguments.size() ? std::string_view(arguments[i]) : std::string_view(); };
  if (at(next).starts_with(kLanguagePrefix)) {
    const std::string_view value = at(next).substr(kLanguagePrefix.size());
    // The command is built only to learn whether it accepts the value; it is dropped and nothing
    // runs here.
    if (value.size() > kArgumentLimit || !StoreLanguageCommand(ToolFolders{}, value)) return std::nullopt;
    request.language = std::string(value);
    ++next;
  }
  if (at(next) == kDriverArgument) {
    request.driver = true;
    ++next;
  }
  if (at(next) == kUsbArgument) {
    request.usb = true;
    ++next;
  } else if (at(next).starts_with(kAddressPrefix) && at(next + 1).starts_with(kModelPrefix)) {
    // Both are taken as a pair; an address or a model alone ends in the refusal below.
    NetworkPrinterRequest network{std::string(at(next).substr(kAddressPrefix.size())),
                                  std::string(at(next + 1).substr(kModelPrefix.size()))};
    if (!ValidPrinterAddress(network.address)) return std::nullopt;
    // The model must equal a catalogue entry exactly, case and blanks included.
    if (network.model.empty() || network.model.find('"') != std::string::npos ||
        std::find(models.begin(), models.end(), network.model) == models.end()) {
      return std::nullopt;
    }
    request.network = std::move(network);
    next += 2;
  } else {
    return std::nullopt;
  }
  // An argument left over refuses the whole request: in "-install-usb -install-driver" the second
  // comes too late to be read.
  if (arguments.empty() || next != arguments.size()) return std::nullopt;
  return request;
}

int ExitCodeOfReport(const PrivilegedReport& report) {
  int code = static_cast<int>(report.outcome);
  // A code of 16 adds 0x11000 to the outcome. Outcomes must stay within one byte, or they would
  // run into this code.
  if (report.setupExit) code |= kSetupRanBit | ((*report.setupExit & 0xFF) << 8);
  return code;
}

PrivilegedReport ReportOfExitCode(int exitCode) {
  constexpr PrivilegedReport kUnfinished{InstallOutcome::kNotFinished, std::nullopt};
  if (exitCode < 0 || (exitCode & ~(kSetupRanBit | 0xFFFF)) != 0) return kUnfinished;
  const bool setupRan = (exitCode & kSetupRanBit) != 0;
  if (!setupRan && (exitCode & 0xFF00) != 0) return kUnfinished;
  const InstallOutcome outcome = OutcomeOfExitCode(exitCode & 0xFF);
  if (outcome == InstallOutcome::kNotFinished) return kUnfinished;
  // packsetup's code comes with the outcomes that follow its run, and a
  // failed installation always names it.
  const bool afterSetup = outcome == InstallOutcome::kDone || outcome == InstallOutcome::kPortFailed ||
                          outcome == InstallOutcome::kQueueFailed || outcome == InstallOutcome::kDriverFailed ||
                          outcome == InstallOutcome::kPackageBusy;
  if (setupRan ? !afterSetup : outcome == InstallOutcome::kDriverFailed) return kUnfinished;
  return {outcome, setupRan ? std::optional<int>((exitCode >> 8) & 0xFF) : std::nullopt};
}

bool SetupSucceeded(int setupExit) {
  return setupExit >= 0 && (setupExit & ~(kSetupCertificateNotStarted | kSetupEarlierNotRemoved | kSetupRestart)) == 0;
}

// A negative code is ruled out first, since -1 has every bit set, this one too.
bool SetupAsksRestart(int setupExit) { return setupExit >= 0 && (setupExit & kSetupRestart) != 0; }

PrivilegedReport RunPrivilegedSteps(const InstallServices& services, const PrivilegedRequest& request,
                                    const SetupWait& wait) {
  PrivilegedReport report{InstallOutcome::kDone, std::nullopt};
  if (!services.lock.TryTake()) return {InstallOutcome::kPackageBusy, std::nullopt};
  // First, so that packsetup speaks the wizard's language.
  if (request.language) StoreLanguage(services.runner, services.folders, *request.language);
  if (request.driver) {
    // The wizard says itself why packsetup did not start: no box of the shell's.
    const ElevatedRun setup{PackageSetupCommand(services.folders), kShowNormal, kMaskNoCloseProcess | kMaskNoUi,
                            wait.limitMs, wait.answerMessages, wait.owner};
    services.lock.Release();
    const bool started = services.runner.RunElevated(setup);
    // Taken back even when packsetup goes on past the wait: the wizard then
    // ends, and the lock with it.
    const bool retaken = services.lock.TryTake();
    if (!started) return {InstallOutcome::kDriverNotStarted, std::nullopt};
    const int code = services.runner.LastElevatedExitCode();
    if (wait.limitMs && code == kStillActive) return {InstallOutcome::kStillRunning, std::nullopt};
    report.setupExit = code;
    if (!SetupSucceeded(code)) {
      report.outcome = InstallOutcome::kDriverFailed;
      return report;
    }
    if (!retaken) {
      report.outcome = InstallOutcome::kPackageBusy;
      return report;
    }
  }
  if (request.usb) {
    // Neither is ended at its limit: a device tool cut halfway can leave a
    // printer stopped until it is plugged in again.
    services.runner.RunHidden(DevconRescanCommand(services.folders), kToolLimitMs, AtLimit::kLeaveRunning);
    services.clock.Sleep(kRescanPauseMs);
    services.runner.RunHidden(DevconRestartUsbPrintersCommand(services.folders), kRestartLimitMs,
                              AtLimit::kLeaveRunning);
  } else if (request.network) {
    report.outcome = MakePortAndQueue(services, *request.network);
  }
  return report;
}

}  // namespace pravik::portwizard
