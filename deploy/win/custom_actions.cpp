// The package's custom actions, called by the Windows Installer: the driver
// installer after the files are in place and the remover before they go,
// both deferred and without impersonation (as LocalSystem), and two
// immediate checks: LANGUAGE before anything is installed, and after the
// installation whether the driver installer asked for a restart. The decisions are deploy/installer_outcome.h's; this side runs the
// command, writes the installer's log and reports.
//
// At load time the DLL imports only system DLLs: kernel32, user32, advapi32,
// the C runtime and msi (already loaded in the process that calls it).
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <exception>
#include <string>

#include "common/win/process_runner_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "deploy/installer_outcome.h"

namespace pravik::deploy {
namespace {

// A deferred action cannot set a property for the sequence after it, so the
// driver installer's run leaves word of a needed restart here, in a volatile
// key (gone at the next start of Windows), for CheckRestart to find. Both run
// in this DLL, so both see the same registry view.
constexpr wchar_t kRestartKey[] = L"SOFTWARE\\Selmar\\Pravik Printer Utilities\\RestartPending";
// The suite's language setting, in the registry view the 64-bit driver reads
// (as the install wizard stores it).
constexpr wchar_t kLanguageKey[] = L"SOFTWARE\\Selmar\\Printer";
constexpr wchar_t kLanguageValue[] = L"drv_language";

// Installer messages: a line of the log, or an error (a box, in the log
// under /qn). The text goes into field 1 so that brackets in it are not read
// as the installer's own formatting.
void Report(MSIHANDLE install, INSTALLMESSAGE kind, const std::string& text) {
  const MSIHANDLE record = MsiCreateRecord(1);
  if (record == 0) return;
  MsiRecordSetStringW(record, 0, L"[1]");
  MsiRecordSetStringW(record, 1, win::Widen(text).c_str());
  MsiProcessMessage(install, kind, record);
  MsiCloseHandle(record);
}
void Log(MSIHANDLE install, const std::string& text) { Report(install, INSTALLMESSAGE_INFO, "Pravik: " + text); }
UINT Fail(MSIHANDLE install, const std::string& message) {
  Report(install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), message);
  return ERROR_INSTALL_FAILURE;
}

std::string Property(MSIHANDLE install, const wchar_t* name) {
  DWORD chars = 0;
  wchar_t none[1] = L"";
  if (MsiGetPropertyW(install, name, none, &chars) != ERROR_MORE_DATA) return "";
  std::wstring value(chars + 1, L'\0');
  chars = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(install, name, value.data(), &chars) != ERROR_SUCCESS) return "";
  value.resize(chars);
  return win::Narrow(value);
}

LONG StoreLanguage(const std::string& language) {
  HKEY raw = nullptr;
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLanguageKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                nullptr, &raw, nullptr);
  if (status != ERROR_SUCCESS) return status;
  win::ScopedKey key(raw);
  const std::wstring value = win::Widen(language);
  return RegSetValueExW(key.get(), kLanguageValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void MarkRestartPending() {
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRestartKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &raw,
                      nullptr) == ERROR_SUCCESS) {
    RegCloseKey(raw);
  }
}

// Runs packsetup or packpurge from the installed folder, its output line by
// line into the log, and turns its exit code into the action's result.
UINT RunFromFolder(MSIHANDLE install, bool setup) {
  const std::optional<ActionData> data = ParseActionData(Property(install, L"CustomActionData"));
  const Command command = !data ? std::nullopt : setup ? SetupCommand(*data) : PurgeCommand(data->folder);
  if (!command) {
    return Fail(install, "The installation's folder or LANGUAGE cannot be used: " +
                             Property(install, L"CustomActionData"));
  }
  if (setup) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRestartKey);

  Log(install, "running " + *command);
  win::WinProcessRunner runner;
  std::string output;
  const int code = runner.RunCaptured(*command, output);
  const win::SystemAnsiCodec codec;
  const std::string program = setup ? "packsetup: " : "packpurge: ";
  for (const std::string& line : OutputLines(output)) Log(install, program + codec.FromAnsi(line));

  const Outcome outcome = setup ? SetupOutcome(code) : PurgeOutcome(code);
  Log(install, outcome.line);
  if (outcome.result == Result::kFailed || outcome.result == Result::kBusy) return Fail(install, outcome.message);
  if (setup && !data->language.empty()) {
    const std::string language = *LanguageProperty(data->language);
    if (const LONG status = StoreLanguage(language); status != ERROR_SUCCESS) {
      return Fail(install, "The language setting could not be stored (error " + std::to_string(status) + ").");
    }
    Log(install, "language setting stored: " + language);
  }
  if (outcome.result == Result::kDoneRestart) {
    // Two ways to one restart: the run mode, which installers may or may not
    // take from a deferred action, and the mark for CheckRestart, whose
    // ScheduleReboot every installer honours. (Each alone gives 3010 under
    // Wine 8.)
    MsiSetMode(install, MSIRUNMODE_REBOOTATEND, TRUE);
    MarkRestartPending();
  }
  return ERROR_SUCCESS;
}

// No exception may cross into the installer's frames.
template <typename Action>
UINT Guarded(MSIHANDLE install, Action action) {
  try {
    return action();
  } catch (const std::exception& e) {
    return Fail(install, std::string("The installation's action stopped on an unexpected error: ") + e.what());
  } catch (...) {
    return Fail(install, "The installation's action stopped on an unexpected error.");
  }
}

}  // namespace
}  // namespace pravik::deploy

extern "C" {

__declspec(dllexport) UINT __stdcall RunPacksetup(MSIHANDLE install) {
  return pravik::deploy::Guarded(install, [install] { return pravik::deploy::RunFromFolder(install, true); });
}

__declspec(dllexport) UINT __stdcall RunPackpurge(MSIHANDLE install) {
  return pravik::deploy::Guarded(install, [install] { return pravik::deploy::RunFromFolder(install, false); });
}

// Immediate, before anything is installed: refuses a LANGUAGE that is
// neither english nor chinese.
__declspec(dllexport) UINT __stdcall CheckLanguage(MSIHANDLE install) {
  using namespace pravik::deploy;
  return Guarded(install, [install] {
    const std::string value = Property(install, L"LANGUAGE");
    if (LanguageProperty(value)) return static_cast<UINT>(ERROR_SUCCESS);
    return Fail(install, "LANGUAGE must be english or chinese, not \"" + value + "\".");
  });
}

// Immediate, after the installation: sets PravikRestart, which the
// sequence's ScheduleReboot waits for, when the installer's run left its mark.
__declspec(dllexport) UINT __stdcall CheckRestart(MSIHANDLE install) {
  using namespace pravik::deploy;
  if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRestartKey) == ERROR_SUCCESS) {
    MsiSetPropertyW(install, L"PravikRestart", L"1");
    Log(install, "the driver asks for a restart");
  }
  return ERROR_SUCCESS;
}

}  // extern "C"
