#include "common/spooler_memory.h"

#include <algorithm>

namespace pravik {

class MemoryPrinter final : public SpoolerPrinter {
 public:
  explicit MemoryPrinter(MemorySpooler& spooler) : spooler_(spooler) { ++spooler_.openHandles_; }
  // Closing has no refusal test, so refusing kClose has no effect and the count still falls.
  ~MemoryPrinter() override {
    --spooler_.openHandles_;
    spooler_.Log(SpoolerOp::kClose, {});
  }
  // A copy would not raise openHandles_ but would lower it when destroyed, so the count would no
  // longer match the handles.
  MemoryPrinter(const MemoryPrinter&) = delete;
  MemoryPrinter& operator=(const MemoryPrinter&) = delete;

  std::optional<std::vector<SpoolerForm>> ListForms() override {
    spooler_.Log(SpoolerOp::kEnum, {});
    if (spooler_.Refused(SpoolerOp::kEnum)) return std::nullopt;
    return spooler_.forms_;
  }

  std::optional<SpoolerForm> ReadForm(std::string_view name) override {
    spooler_.Log(SpoolerOp::kGet, name);
    auto it = spooler_.Find(name);
    if (spooler_.Refused(SpoolerOp::kGet) || it == spooler_.forms_.end()) return std::nullopt;
    return *it;
  }

  bool AddNewForm(const SpoolerForm& form) override {
    spooler_.Log(SpoolerOp::kAdd, form.name);
    if (Denied()) return false;
    if (spooler_.Refused(SpoolerOp::kAdd) || !MemorySpooler::Valid(form)) return false;
    if (spooler_.Find(form.name) != spooler_.forms_.end()) return false;
    spooler_.forms_.push_back(form);
    return true;
  }

  bool ReplaceForm(std::string_view name, const SpoolerForm& form) override {
    spooler_.Log(SpoolerOp::kSet, name);
    if (Denied()) return false;
    auto it = spooler_.Find(name);
    if (spooler_.Refused(SpoolerOp::kSet) || it == spooler_.forms_.end() || it->flags == kFormBuiltin) return false;
    if (!MemorySpooler::Valid(form)) return false;
    *it = form;
    return true;
  }

  bool RemoveForm(std::string_view name) override {
    spooler_.Log(SpoolerOp::kDelete, name);
    if (Denied()) return false;
    auto it = spooler_.Find(name);
    if (spooler_.Refused(SpoolerOp::kDelete) || it == spooler_.forms_.end() || it->flags == kFormBuiltin) return false;
    spooler_.forms_.erase(it);
    return true;
  }

  bool LastChangeDenied() const override { return denied_; }

 private:
  bool Denied() {
    denied_ = spooler_.denyChanges_;
    return denied_;
  }

  MemorySpooler& spooler_;
  bool denied_ = false;
};

// Left and top stay 0, so the rectangle covers the whole sheet: 210000 by 297000 gives right
// 210000 and bottom 297000.
void MemorySpooler::SeedBuiltin(std::string name, int32_t width, int32_t height) {
  Seed({.flags = kFormBuiltin,
        .name = std::move(name),
        .width = width,
        .height = height,
        .right = width,
        .bottom = height});
}

// Refusals are a set and do not add up: after two refusals of an operation, one call with false
// lifts them.
void MemorySpooler::Refuse(SpoolerOp op, bool refuse) {
  if (refuse) {
    refused_.insert(op);
  } else {
    refused_.erase(op);
  }
}

std::unique_ptr<SpoolerPrinter> MemorySpooler::Open(std::string_view printerName) {
  Log(SpoolerOp::kOpen, printerName);
  // Tests printers_, not listed_, so a printer made with AddPrinter opens although ListPrinters
  // does not show it.
  if (Refused(SpoolerOp::kOpen) || printers_.count(std::string(printerName)) == 0) return nullptr;
  return std::make_unique<MemoryPrinter>(*this);
}

std::unique_ptr<SpoolerPrinter> MemorySpooler::OpenServer() {
  Log(SpoolerOp::kOpen, {});
  if (Refused(SpoolerOp::kOpen)) return nullptr;
  return std::make_unique<MemoryPrinter>(*this);
}

void MemorySpooler::ListPrinter(SpoolerPrinterInfo info) {
  // The name is copied before info is moved from; the other order would insert a moved-from name.
  printers_.insert(info.name);
  listed_.push_back(std::move(info));
}

void MemorySpooler::UnlistPrinter(std::string_view name) {
  std::erase_if(listed_, [name](const SpoolerPrinterInfo& p) { return p.name == name; });
  printers_.erase(std::string(name));
}

std::optional<std::vector<SpoolerPrinterInfo>> MemorySpooler::ListPrinters() {
  Log(SpoolerOp::kListPrinters, {});
  if (Refused(SpoolerOp::kListPrinters)) return std::nullopt;
  return listed_;
}

bool MemorySpooler::RemovePrinter(std::string_view printerName) {
  Log(SpoolerOp::kRemovePrinter, printerName);
  if (Refused(SpoolerOp::kRemovePrinter) || printers_.count(std::string(printerName)) == 0) return false;
  UnlistPrinter(printerName);
  return true;
}

bool MemorySpooler::RemovePrinterDriver(std::string_view driverName, std::string_view environment) {
  Log(SpoolerOp::kRemoveDriver, driverName);
  if (Refused(SpoolerOp::kRemoveDriver)) return false;
  // Only listed printers carry a driver name. The environment is not compared, so a printer using
  // the driver blocks its removal for every environment.
  for (const SpoolerPrinterInfo& printer : listed_) {
    if (printer.driver == driverName) return false;  // in use
  }
  return drivers_.erase({std::string(driverName), std::string(environment)}) != 0;
}

std::optional<std::vector<std::string>> MemorySpooler::ListPrinterDrivers(std::string_view environment) {
  Log(SpoolerOp::kListDrivers, environment);
  if (Refused(SpoolerOp::kListDrivers)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& [name, env] : drivers_) {
    if (env == environment) names.push_back(name);
  }
  return names;
}

bool MemorySpooler::MakeDefault(std::string_view printerName) {
  Log(SpoolerOp::kMakeDefault, printerName);
  if (Refused(SpoolerOp::kMakeDefault) || printers_.count(std::string(printerName)) == 0) return false;
  default_ = printerName;
  return true;
}

bool MemorySpooler::AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) {
  Log(SpoolerOp::kAddPort, portName);
  if (Refused(SpoolerOp::kAddPort)) return false;
  const std::string port = std::string(portName) + " " + std::string(host) + ":" + std::to_string(tcpPort);
  // Asking twice for name "P", host "h" and port 9100 leaves one entry, "P h:9100", and succeeds
  // both times.
  if (std::find(ports_.begin(), ports_.end(), port) == ports_.end()) ports_.push_back(port);
  return true;
}

std::vector<SpoolerForm>::iterator MemorySpooler::Find(std::string_view name) {
  return std::find_if(forms_.begin(), forms_.end(), [name](const SpoolerForm& f) { return f.name == name; });
}

bool MemorySpooler::Valid(const SpoolerForm& form) { return !form.name.empty() && form.width > 0 && form.height > 0; }

std::vector<SpoolerOp> MemorySpooler::CallOps() const {
  std::vector<SpoolerOp> ops;
  for (const SpoolerCall& call : calls_) ops.push_back(call.op);
  return ops;
}

// The pointer leads into forms_ itself, so it holds only until a form is added or removed.
const SpoolerForm* MemorySpooler::FindForm(std::string_view name) const {
  for (const SpoolerForm& f : forms_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace pravik
