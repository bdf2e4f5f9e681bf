// What the programs need from the Windows print spooler, behind a port:
// printer handles and the forms they see. Windows implements it with
// winspool (common/win/spooler_win.h); tests use MemorySpooler.
//
// Names are UTF-8 here; the adapter hands them to the spooler as UTF-16.
// The operations are not named after winspool's functions, whose A/W macros
// would rename them wherever <windows.h> has been seen.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravik {

// FORM_INFO_1 flags.
constexpr uint32_t kFormUser = 0;
constexpr uint32_t kFormBuiltin = 1;
constexpr uint32_t kFormPrinter = 2;

// A form at information level 1. Lengths in thousandths of a millimetre.
struct SpoolerForm {
  uint32_t flags = kFormUser;
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const SpoolerForm&) const = default;
};

// PRINTER_INFO_2 attributes that the programs look at.
constexpr uint32_t kPrinterWorkOffline = 0x400;

// A local printer as the spooler lists it at information level 2.
struct SpoolerPrinterInfo {
  std::string name;
  std::string port;
  std::string driver;
  uint32_t attributes = 0;
  bool operator==(const SpoolerPrinterInfo&) const = default;
};

// What one removal came to, by the call's answer and a look afterwards.
// kAbsent: there was nothing to remove, which is no failure and is not
// announced as a removal.
struct Removal {
  enum class Outcome { kRemoved, kAbsent, kStays } outcome = Outcome::kRemoved;
  std::string reason;  // why it stays
};

// An open printer (or print server) handle; closed by the destructor.
class SpoolerPrinter {
 public:
  virtual ~SpoolerPrinter() = default;
  // Every form the handle sees, in the spooler's order; nullopt on failure.
  virtual std::optional<std::vector<SpoolerForm>> ListForms() = 0;
  virtual std::optional<SpoolerForm> ReadForm(std::string_view name) = 0;
  virtual bool AddNewForm(const SpoolerForm& form) = 0;
  // Replaces the form called `name` with `form`, in one step.
  virtual bool ReplaceForm(std::string_view name, const SpoolerForm& form) = 0;
  virtual bool RemoveForm(std::string_view name) = 0;
  // Whether the latest add, replace or remove failed for want of rights
  // (ERROR_ACCESS_DENIED): the caller's token may not change the forms.
  virtual bool LastChangeDenied() const { return false; }
};

class SpoolerPort {
 public:
  virtual ~SpoolerPort() = default;
  // nullptr when the printer cannot be opened.
  virtual std::unique_ptr<SpoolerPrinter> Open(std::string_view printerName) = 0;
  // The local print server: a handle opened with no printer name, with the
  // right to change its forms (for elevated callers only).
  virtual std::unique_ptr<SpoolerPrinter> OpenServer() = 0;
  // The local printers in the spooler's order; nullopt when they cannot be had.
  virtual std::optional<std::vector<SpoolerPrinterInfo>> ListPrinters() = 0;
  // Makes the printer the user's default printer.
  virtual bool MakeDefault(std::string_view printerName) = 0;
  // Deletes a local printer; false when it cannot be opened or deleted.
  virtual bool RemovePrinter(std::string_view printerName) = 0;
  // Deletes a printer driver of an environment ("Windows x64", "Windows NT
  // x86") with the files no other driver uses; false when it is missing or a
  // printer still uses it.
  virtual bool RemovePrinterDriver(std::string_view driverName, std::string_view environment) = 0;
  // The names of the printer drivers installed for an environment; nullopt
  // when they cannot be had.
  virtual std::optional<std::vector<std::string>> ListPrinterDrivers(std::string_view environment) = 0;
  // A standard TCP/IP port in raw mode through the spooler's own port
  // monitor; true when it was made or a port of that name exists already.
  virtual bool AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) = 0;
};

}  // namespace pravik
