#include "common/win/spooler_win.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <vector>

#include "common/win/scoped.h"
#include "common/win/unicode.h"

namespace pravik::win {
namespace {

// The standard TCP/IP port monitor's record for "AddPort" (tcpxcv.h, which
// MinGW does not ship), version 1.
struct PortData1 {
  WCHAR portName[64];
  DWORD version;
  DWORD protocol;
  DWORD size;
  DWORD reserved;
  WCHAR hostAddress[49];
  WCHAR snmpCommunity[33];
  DWORD doubleSpool;
  WCHAR queue[33];
  WCHAR ipAddress[16];
  BYTE reserved2[540];
  DWORD portNumber;
  DWORD snmpEnabled;
  DWORD snmpDevIndex;
};
constexpr DWORD kProtocolRawTcp = 1;

// Copies text with its terminating zero into a fixed field; false when it
// does not fit.
template <size_t N>
bool CopyField(WCHAR (&field)[N], const std::wstring& text) {
  if (text.size() >= N) return false;
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
  return true;
}

class WinPrinter final : public SpoolerPrinter {
 public:
  WinPrinter(HANDLE handle, const AnsiCodec& codec) : printer_(handle), codec_(codec) {}

  std::optional<std::vector<SpoolerForm>> ListForms() override {
    DWORD needed = 0;
    DWORD count = 0;
    if (EnumFormsA(printer_.get(), 1, nullptr, 0, &needed, &count)) return std::vector<SpoolerForm>{};
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    std::vector<FORM_INFO_1A> buffer = Buffer(needed);
    if (!EnumFormsA(printer_.get(), 1, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed, &count))
      return std::nullopt;
    std::vector<SpoolerForm> forms;
    forms.reserve(count);
    for (DWORD i = 0; i < count; ++i) forms.push_back(FormFromInfo(buffer[i], codec_));
    return forms;
  }

  std::optional<SpoolerForm> ReadForm(std::string_view name) override {
    std::string ansi = codec_.ToAnsi(name);
    DWORD needed = 0;
    GetFormA(printer_.get(), ansi.data(), 1, nullptr, 0, &needed);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(FORM_INFO_1A)) return std::nullopt;
    std::vector<FORM_INFO_1A> buffer = Buffer(needed);
    if (!GetFormA(printer_.get(), ansi.data(), 1, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed)) {
      return std::nullopt;
    }
    return FormFromInfo(buffer[0], codec_);
  }

  bool AddNewForm(const SpoolerForm& form) override {
    std::string ansi = codec_.ToAnsi(form.name);
    FORM_INFO_1A info = FormInfo(form, ansi);
    return AddFormA(printer_.get(), 1, reinterpret_cast<BYTE*>(&info)) != FALSE;
  }

  bool ReplaceForm(std::string_view name, const SpoolerForm& form) override {
    std::string ansiName = codec_.ToAnsi(name);
    std::string ansi = codec_.ToAnsi(form.name);
    FORM_INFO_1A info = FormInfo(form, ansi);
    return SetFormA(printer_.get(), ansiName.data(), 1, reinterpret_cast<BYTE*>(&info)) != FALSE;
  }

  bool RemoveForm(std::string_view name) override {
    std::string ansi = codec_.ToAnsi(name);
    return DeleteFormA(printer_.get(), ansi.data()) != FALSE;
  }

 private:
  // The records and the names they point to share one buffer; whole records
  // keep it aligned for them.
  static std::vector<FORM_INFO_1A> Buffer(DWORD bytes) {
    return std::vector<FORM_INFO_1A>((bytes + sizeof(FORM_INFO_1A) - 1) / sizeof(FORM_INFO_1A));
  }

  ScopedPrinter printer_;
  const AnsiCodec& codec_;
};

std::unique_ptr<SpoolerPrinter> OpenHandle(char* ansiName, const AnsiCodec& codec) {
  HANDLE handle = nullptr;
  if (!OpenPrinterA(ansiName, &handle, nullptr)) return nullptr;
  return std::make_unique<WinPrinter>(handle, codec);
}

}  // namespace

FORM_INFO_1A FormInfo(const SpoolerForm& form, std::string& ansiName) {
  FORM_INFO_1A info{};
  info.Flags = form.flags;
  info.pName = ansiName.data();
  info.Size = {form.width, form.height};
  info.ImageableArea = {form.left, form.top, form.right, form.bottom};
  return info;
}

SpoolerForm FormFromInfo(const FORM_INFO_1A& info, const AnsiCodec& codec) {
  return {.flags = info.Flags,
          .name = info.pName ? codec.FromAnsi(info.pName) : std::string(),
          .width = info.Size.cx,
          .height = info.Size.cy,
          .left = info.ImageableArea.left,
          .top = info.ImageableArea.top,
          .right = info.ImageableArea.right,
          .bottom = info.ImageableArea.bottom};
}

std::unique_ptr<SpoolerPrinter> WinSpooler::Open(std::string_view printerName) {
  // An empty name would open the print server instead of a printer.
  if (printerName.empty()) return nullptr;
  std::string ansi = codec_.ToAnsi(printerName);
  return OpenHandle(ansi.data(), codec_);
}

std::unique_ptr<SpoolerPrinter> WinSpooler::OpenServer() { return OpenHandle(nullptr, codec_); }

std::optional<std::vector<SpoolerPrinterInfo>> WinSpooler::ListPrinters() {
  DWORD needed = 0;
  DWORD count = 0;
  if (EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count)) {
    return std::vector<SpoolerPrinterInfo>{};
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  // The records, then the strings they point at, in one zero-filled block.
  std::vector<PRINTER_INFO_2A> buffer(needed / sizeof(PRINTER_INFO_2A) + 1);
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(PRINTER_INFO_2A));
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, reinterpret_cast<BYTE*>(buffer.data()), size, &needed,
                     &count)) {
    return std::nullopt;
  }
  auto text = [this](const char* ansi) { return ansi ? codec_.FromAnsi(ansi) : std::string(); };
  std::vector<SpoolerPrinterInfo> printers;
  printers.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_INFO_2A& info = buffer[i];
    printers.push_back({text(info.pPrinterName), text(info.pPortName), text(info.pDriverName), info.Attributes});
  }
  return printers;
}

bool WinSpooler::RemovePrinter(std::string_view printerName) {
  std::string ansi = codec_.ToAnsi(printerName);
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterA(ansi.data(), &handle, &defaults)) return false;
  ScopedPrinter printer(handle);
  return DeletePrinter(printer.get()) != FALSE;
}

bool WinSpooler::RemovePrinterDriver(std::string_view driverName, std::string_view environment) {
  std::string name = codec_.ToAnsi(driverName);
  std::string ansiEnvironment(environment);
  return DeletePrinterDriverExA(nullptr, ansiEnvironment.data(), name.data(), DPD_DELETE_UNUSED_FILES, 0) != FALSE;
}

bool WinSpooler::MakeDefault(std::string_view printerName) {
  const std::string ansi = codec_.ToAnsi(printerName);
  return SetDefaultPrinterA(ansi.c_str()) != FALSE;
}

bool WinSpooler::AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) {
  PortData1 data{};
  data.version = 1;
  data.protocol = kProtocolRawTcp;
  data.size = sizeof data;
  data.portNumber = tcpPort;
  const std::wstring wideHost = Widen(host);
  if (!CopyField(data.portName, Widen(portName)) || !CopyField(data.hostAddress, wideHost)) return false;
  // The monitor reads the address field too when the host is a dotted address.
  CopyField(data.ipAddress, wideHost);

  // Port monitors are reached through a handle on the monitor itself; adding
  // a port needs administrator rights.
  wchar_t monitor[] = L",XcvMonitor Standard TCP/IP Port";
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(monitor, &handle, &defaults)) return false;
  ScopedPrinter xcv(handle);
  DWORD needed = 0;
  DWORD status = ERROR_SUCCESS;
  if (!XcvDataW(xcv.get(), L"AddPort", reinterpret_cast<BYTE*>(&data), sizeof data, nullptr, 0, &needed, &status)) {
    return false;
  }
  return status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS;
}

}  // namespace pravik::win
