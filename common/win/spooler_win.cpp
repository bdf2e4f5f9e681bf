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
  // The port monitor reads this record by offset, so the order, types and array lengths of the
  // fields must stay as they are.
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
  // The >= keeps room for the terminating zero: a field of 64 takes up to 63 UTF-16 units, and a
  // text of 64 is refused, not cut.
  if (text.size() >= N) return false;
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
  return true;
}

class WinPrinter final : public SpoolerPrinter {
 public:
  explicit WinPrinter(HANDLE handle) : printer_(handle) {}

  std::optional<std::vector<SpoolerForm>> ListForms() override {
    DWORD needed = 0;
    DWORD count = 0;
    // Success without a buffer means there was nothing to return. With forms present the call
    // fails with ERROR_INSUFFICIENT_BUFFER and sets needed; another error ends the listing.
    if (EnumFormsW(printer_.get(), 1, nullptr, 0, &needed, &count)) return std::vector<SpoolerForm>{};
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    std::vector<FORM_INFO_1W> buffer = Buffer(needed);
    if (!EnumFormsW(printer_.get(), 1, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed, &count))
      return std::nullopt;
    std::vector<SpoolerForm> forms;
    forms.reserve(count);
    for (DWORD i = 0; i < count; ++i) forms.push_back(FormFromInfo(buffer[i]));
    return forms;
  }

  std::optional<SpoolerForm> ReadForm(std::string_view name) override {
    std::wstring wide = Widen(name);
    DWORD needed = 0;
    GetFormW(printer_.get(), wide.data(), 1, nullptr, 0, &needed);
    // The first call is expected to fail, so its error code decides. A size below one record is
    // refused because buffer[0] is read below, and a size of 0 would give an empty vector.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(FORM_INFO_1W)) return std::nullopt;
    std::vector<FORM_INFO_1W> buffer = Buffer(needed);
    if (!GetFormW(printer_.get(), wide.data(), 1, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed)) {
      return std::nullopt;
    }
    return FormFromInfo(buffer[0]);
  }

  bool AddNewForm(const SpoolerForm& form) override {
    std::wstring wide = Widen(form.name);
    FORM_INFO_1W info = FormInfo(form, wide);
    return Changed(AddFormW(printer_.get(), 1, reinterpret_cast<BYTE*>(&info)));
  }

  bool ReplaceForm(std::string_view name, const SpoolerForm& form) override {
    std::wstring wideName = Widen(name);
    std::wstring wide = Widen(form.name);
    FORM_INFO_1W info = FormInfo(form, wide);
    return Changed(SetFormW(printer_.get(), wideName.data(), 1, reinterpret_cast<BYTE*>(&info)));
  }

  bool RemoveForm(std::string_view name) override {
    std::wstring wide = Widen(name);
    return Changed(DeleteFormW(printer_.get(), wide.data()));
  }

  bool LastChangeDenied() const override { return denied_; }

 private:
  // The records and the names they point to share one buffer; whole records
  // keep it aligned for them.
  static std::vector<FORM_INFO_1W> Buffer(DWORD bytes) {
    // Rounds up to whole records. With the 40-byte record of a 64-bit build, 100 bytes give (100 +
    // 39) / 40 = 3 records, or 120 bytes, so the needed size passed to the API always fits.
    return std::vector<FORM_INFO_1W>((bytes + sizeof(FORM_INFO_1W) - 1) / sizeof(FORM_INFO_1W));
  }

  bool Changed(BOOL ok) {
    denied_ = !ok && GetLastError() == ERROR_ACCESS_DENIED;
    return ok != FALSE;
  }

  ScopedPrinter printer_;
  bool denied_ = false;
};

std::unique_ptr<SpoolerPrinter> OpenHandle(wchar_t* name, PRINTER_DEFAULTSW* defaults = nullptr) {
  HANDLE handle = nullptr;
  // A null name opens the local print server, which is how OpenServer uses this.
  if (!OpenPrinterW(name, &handle, defaults)) return nullptr;
  return std::make_unique<WinPrinter>(handle);
}

// String pointers in spooler records can be null; building a string view from one would be
// undefined, so null becomes an empty string.
std::string Text(const wchar_t* wide) { return wide ? Narrow(wide) : std::string(); }

}  // namespace

FORM_INFO_1W FormInfo(const SpoolerForm& form, std::wstring& wideName) {
  FORM_INFO_1W info{};
  info.Flags = form.flags;
  info.pName = wideName.data();
  info.Size = {form.width, form.height};
  info.ImageableArea = {form.left, form.top, form.right, form.bottom};
  return info;
}

SpoolerForm FormFromInfo(const FORM_INFO_1W& info) {
  return {.flags = info.Flags,
          .name = Text(info.pName),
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
  std::wstring wide = Widen(printerName);
  return OpenHandle(wide.data());
}

// Adding, changing and deleting the server's forms needs its administer
// right, which a handle opened with the default rights does not carry, even
// in an elevated program; every caller of this runs elevated.
std::unique_ptr<SpoolerPrinter> WinSpooler::OpenServer() {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  return OpenHandle(nullptr, &defaults);
}

std::optional<std::vector<SpoolerPrinterInfo>> WinSpooler::ListPrinters() {
  DWORD needed = 0;
  DWORD count = 0;
  if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count)) {
    return std::vector<SpoolerPrinterInfo>{};
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  // The records, then the strings they point at, in one zero-filled block.
  std::vector<PRINTER_INFO_2W> buffer(needed / sizeof(PRINTER_INFO_2W) + 1);
  // The whole block is offered, not just needed bytes, which leaves some slack if the list grows
  // between the calls. With 136-byte records (64-bit), needed = 300 gives 300 / 136 + 1 = 3
  // records, so size is 408.
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(PRINTER_INFO_2W));
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, reinterpret_cast<BYTE*>(buffer.data()), size, &needed, &count)) {
    return std::nullopt;
  }
  std::vector<SpoolerPrinterInfo> printers;
  printers.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_INFO_2W& info = buffer[i];
    printers.push_back({Text(info.pPrinterName), Text(info.pPortName), Text(info.pDriverName), info.Attributes});
  }
  return printers;
}

bool WinSpooler::RemovePrinter(std::string_view printerName) {
  std::wstring wide = Widen(printerName);
  // DeletePrinter requires a handle opened with administer rights, which default access does not
  // ask for. A user without them already fails at OpenPrinterW.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(wide.data(), &handle, &defaults)) return false;
  ScopedPrinter printer(handle);
  return DeletePrinter(printer.get()) != FALSE;
}

bool WinSpooler::RemovePrinterDriver(std::string_view driverName, std::string_view environment) {
  std::wstring name = Widen(driverName);
  std::wstring wideEnvironment = Widen(environment);
  // The spooler refuses while a printer still uses the driver, so such printers have to be removed
  // first. The flag deletes just those driver files that no other driver uses.
  return DeletePrinterDriverExW(nullptr, wideEnvironment.data(), name.data(), DPD_DELETE_UNUSED_FILES, 0) != FALSE;
}

std::optional<std::vector<std::string>> WinSpooler::ListPrinterDrivers(std::string_view environment) {
  std::wstring wideEnvironment = Widen(environment);
  DWORD needed = 0;
  DWORD count = 0;
  if (EnumPrinterDriversW(nullptr, wideEnvironment.data(), 1, nullptr, 0, &needed, &count)) {
    return std::vector<std::string>{};
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::vector<DRIVER_INFO_1W> buffer(needed / sizeof(DRIVER_INFO_1W) + 1);
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(DRIVER_INFO_1W));
  if (!EnumPrinterDriversW(nullptr, wideEnvironment.data(), 1, reinterpret_cast<BYTE*>(buffer.data()), size, &needed,
                           &count)) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (DWORD i = 0; i < count; ++i) names.push_back(Text(buffer[i].pName));
  return names;
}

bool WinSpooler::MakeDefault(std::string_view printerName) {
  const std::wstring wide = Widen(printerName);
  return SetDefaultPrinterW(wide.c_str()) != FALSE;
}

bool WinSpooler::AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) {
  PortData1 data{};
  data.version = 1;
  data.protocol = kProtocolRawTcp;
  data.size = sizeof data;
  data.portNumber = tcpPort;
  const std::wstring wideHost = Widen(host);
  // Port names up to 63 units and hosts up to 48 pass; longer ones end here, before the monitor is
  // contacted. The copy into ipAddress goes unchecked because a host over 15 units does not fit
  // there: it stays in hostAddress alone and ipAddress remains zero.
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
  // There are two results: XcvDataW's own tells whether the request was delivered, status what the
  // monitor answered. A port that already exists counts as success, so a repeated setup does not
  // fail here.
  return status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS;
}

}  // namespace pravik::win
