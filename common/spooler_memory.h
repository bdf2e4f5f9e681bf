// A spooler in memory for tests: one machine-wide form table (built-in and
// user forms in enumeration order), the printers that can be opened, a log
// of the calls made and switches that make any operation fail.
//
// It keeps the rules a real spooler enforces on forms: names are unique and
// not empty, sizes are positive, built-in forms cannot be changed or deleted.
// Names compare exactly.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/spooler.h"

namespace pravik {

enum class SpoolerOp {
  kOpen, kEnum, kGet, kAdd, kSet, kDelete, kClose, kListPrinters, kMakeDefault, kRemovePrinter, kRemoveDriver, kAddPort,
  kListDrivers
};

struct SpoolerCall {
  SpoolerOp op;
  std::string name;  // the printer or form named, if any
  bool operator==(const SpoolerCall&) const = default;
};

class MemorySpooler final : public SpoolerPort {
 public:
  void AddPrinter(std::string name) { printers_.insert(std::move(name)); }
  // A printer that can be opened and is listed, at the end of the list.
  void ListPrinter(SpoolerPrinterInfo info);
  void UnlistPrinter(std::string_view name);
  const std::vector<SpoolerPrinterInfo>& Listed() const { return listed_; }
  const std::string& DefaultPrinter() const { return default_; }
  // A printer driver of an environment, installed.
  void AddDriver(std::string name, std::string environment) {
    drivers_.insert({std::move(name), std::move(environment)});
  }
  bool HasDriver(const std::string& name, const std::string& environment) const {
    return drivers_.count({name, environment}) != 0;
  }
  // The raw TCP ports made, as "<name> <host>:<port>".
  const std::vector<std::string>& Ports() const { return ports_; }
  // Puts a form at the end of the table, whatever its flags; no checks.
  void Seed(SpoolerForm form) { forms_.push_back(std::move(form)); }
  void SeedBuiltin(std::string name, int32_t width, int32_t height);

  // Makes every later call of `op` fail, or succeed again.
  void Refuse(SpoolerOp op, bool refuse = true);
  // Plays a standard user: every add, replace and remove fails as denied
  // (before any other check), or is judged as before again.
  void DenyFormChanges(bool deny = true) { denyChanges_ = deny; }

  const std::vector<SpoolerForm>& Forms() const { return forms_; }
  const std::vector<SpoolerCall>& Calls() const { return calls_; }
  // The operations of the logged calls, in order.
  std::vector<SpoolerOp> CallOps() const;
  void ClearCalls() { calls_.clear(); }
  // The form of that name, or null.
  const SpoolerForm* FindForm(std::string_view name) const;
  // Handles opened and not yet closed.
  int OpenHandles() const { return openHandles_; }

  std::unique_ptr<SpoolerPrinter> Open(std::string_view printerName) override;
  std::unique_ptr<SpoolerPrinter> OpenServer() override;
  std::optional<std::vector<SpoolerPrinterInfo>> ListPrinters() override;
  bool MakeDefault(std::string_view printerName) override;
  bool RemovePrinter(std::string_view printerName) override;
  bool RemovePrinterDriver(std::string_view driverName, std::string_view environment) override;
  std::optional<std::vector<std::string>> ListPrinterDrivers(std::string_view environment) override;
  bool AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) override;

 private:
  friend class MemoryPrinter;

  bool Refused(SpoolerOp op) const { return refused_.count(op) != 0; }
  void Log(SpoolerOp op, std::string_view name) { calls_.push_back({op, std::string(name)}); }
  std::vector<SpoolerForm>::iterator Find(std::string_view name);
  static bool Valid(const SpoolerForm& form);

  std::set<std::string> printers_;
  std::vector<SpoolerPrinterInfo> listed_;
  std::string default_;
  std::set<std::pair<std::string, std::string>> drivers_;
  std::vector<std::string> ports_;
  std::vector<SpoolerForm> forms_;
  std::set<SpoolerOp> refused_;
  std::vector<SpoolerCall> calls_;
  int openHandles_ = 0;
  bool denyChanges_ = false;
};

}  // namespace pravik
