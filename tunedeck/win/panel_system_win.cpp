/*
 * Carries out what the main window asks of Windows, from embedding and raising windows to running
 * commands and looking for USB printers. Calls pass on to helpers or to the system, using the
 * printer name and form DPI kept since construction. Only the file version is worked out here,
 * from the version resource of the running program.
 */
#include "tunedeck/win/panel_system_win.h"

#include <windows.h>

#include <vector>

#include "common/usb/usb_exchange.h"
#include "common/win/process_runner_win.h"
#include "common/win/unicode.h"
#include "common/win/window_runner_win.h"
#include "tunedeck/win/driver_version_win.h"
#include "tunedeck/win/embed_win.h"
#include "tunedeck/win/window_handle.h"

namespace pravik::tunedeck::win {

// usb_ is built over machineUsb_, so machineUsb_ must stay declared before it in the class:
// members are constructed in declaration order.
PanelSystemWin::PanelSystemWin(std::string printerName, int formDpi)
    : printerName_(std::move(printerName)), formDpi_(formDpi), usb_(machineUsb_, pravik::win::AwaitAnswering) {}

std::string PanelSystemWin::DriverVersion() { return GetDriverVersion(printerName_); }

std::optional<uint16_t> PanelSystemWin::FileVersionLast() {
  const std::wstring path = pravik::win::Widen(pravik::win::ProgramPath());
  if (path.empty()) return std::nullopt;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) || fixed == nullptr) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(LOWORD(fixed->dwFileVersionLS));
}

void PanelSystemWin::Embed(uintptr_t form, uint32_t host) {
  EmbedForm(reinterpret_cast<HWND>(form), ToHwnd(host), formDpi_);
}

void PanelSystemWin::BringToFront(uint32_t host) { SwitchToThisWindow(ToHwnd(host), TRUE); }

void PanelSystemWin::RunCommand(const std::string& commandLine) {
  pravik::win::WinProcessRunner().RunShown(commandLine);
}

ToolFolders PanelSystemWin::Tools() { return pravik::win::MachineToolFolders(); }

bool PanelSystemWin::IsUsbPrinter(const std::string& printerName) { return usb::IsUsbPrinter(usb_, printerName); }

}  // namespace pravik::tunedeck::win
