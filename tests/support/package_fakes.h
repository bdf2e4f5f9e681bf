// A machine in memory for the installer's and the remover's sequences: the
// package's files, the spooler, the tools (recorded), the driver store, the
// printed lines and the pauses, with one journal of everything in the order
// it happened.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/files_memory.h"
#include "common/package_inventory.h"
#include "common/package_lock.h"
#include "common/process_runner_recording.h"
#include "common/spooler_memory.h"

namespace pravik::testing {

// The journal's lines for the tools' runs in the machine's package folder.
inline const std::string kDpEnumRun = "run \"C:\\pkg\\devcon_x64.exe\" dp_enum";
inline const std::string kRescanRun = "run \"C:\\pkg\\devcon_x64.exe\" rescan";

class PackageMachine {
 public:
  PackageMachine() : spooler_(*this), store_(*this), out_(*this) {}
  PackageMachine(const PackageMachine&) = delete;
  PackageMachine& operator=(const PackageMachine&) = delete;

  MemoryFiles files;
  MemorySpooler spooler;
  RecordingRunner runner;
  MemoryLock lock;
  // Packages the driver store keeps, as one still in use by a device whose
  // removal the system refuses.
  std::set<std::string> refusedPackages;
  const Utf8AnsiCodec codec;
  const ToolFolders folders{"C:\\Windows\\system32\\", "C:\\Windows\\system32\\", "C:\\pkg\\", "x64"};
  PackageTools tools{files,   codec,  spooler_, runner,
                     folders, store_, out_,     [this](uint32_t ms) { Note("sleep " + std::to_string(ms)); }};

  // Where errors and things that stay go (standard error, or a box), noted
  // in the journal as "error TEXT".
  ErrorNotice& errors = errors_;
  const std::vector<std::string>& ErrorLines() const { return errorLines_; }

  // Every line printed, in order.
  const std::vector<std::string>& Lines() const { return lines_; }
  // The packages the store was asked to remove.
  const std::vector<std::string>& Uninstalled() const { return uninstalled_; }

  // Lines, printer and driver removals, store calls, pauses and runs ("run <command>") in order. Runs
  // are recorded by the runner; the rest note how many runs came before.
  std::vector<std::string> Journal() const {
    std::vector<std::string> journal;
    const std::vector<std::string> runs = runner.Commands();
    size_t next = 0;
    for (size_t run = 0; run <= runs.size(); ++run) {
      for (; next < events_.size() && events_[next].first == run; ++next) journal.push_back(events_[next].second);
      if (run < runs.size()) journal.push_back("run " + runs[run]);
    }
    return journal;
  }

  // Adds a note to the journal at this moment.
  void Note(std::string event) { events_.emplace_back(runner.Runs().size(), std::move(event)); }

 private:
  // The spooler in memory, with its removals in the journal.
  class Spooler final : public SpoolerPort {
   public:
    explicit Spooler(PackageMachine& machine) : machine_(machine) {}
    std::unique_ptr<SpoolerPrinter> Open(std::string_view name) override { return machine_.spooler.Open(name); }
    std::unique_ptr<SpoolerPrinter> OpenServer() override { return machine_.spooler.OpenServer(); }
    std::optional<std::vector<SpoolerPrinterInfo>> ListPrinters() override { return machine_.spooler.ListPrinters(); }
    bool MakeDefault(std::string_view name) override { return machine_.spooler.MakeDefault(name); }
    bool RemovePrinter(std::string_view name) override {
      machine_.Note("remove printer " + std::string(name));
      return machine_.spooler.RemovePrinter(name);
    }
    bool RemovePrinterDriver(std::string_view name, std::string_view environment) override {
      machine_.Note("remove driver " + std::string(name) + " (" + std::string(environment) + ")");
      return machine_.spooler.RemovePrinterDriver(name, environment);
    }
    std::optional<std::vector<std::string>> ListPrinterDrivers(std::string_view environment) override {
      return machine_.spooler.ListPrinterDrivers(environment);
    }
    bool AddRawTcpPort(std::string_view port, std::string_view host, uint32_t tcpPort) override {
      return machine_.spooler.AddRawTcpPort(port, host, tcpPort);
    }

   private:
    PackageMachine& machine_;
  };
  class Store final : public DriverStore {
   public:
    explicit Store(PackageMachine& machine) : machine_(machine) {}
    std::optional<std::string> UninstallOemPackage(std::string_view name) override {
      machine_.uninstalled_.emplace_back(name);
      machine_.Note("uninstall " + std::string(name));
      if (machine_.refusedPackages.contains(std::string(name))) return "Access is denied (5)";
      return std::nullopt;
    }

   private:
    PackageMachine& machine_;
  };
  class Out final : public LineOutput {
   public:
    explicit Out(PackageMachine& machine) : machine_(machine) {}
    void Print(std::string_view text) override {
      machine_.lines_.emplace_back(text);
      machine_.Note("print " + std::string(text));
    }

   private:
    PackageMachine& machine_;
  };

  class Errors final : public ErrorNotice {
   public:
    explicit Errors(PackageMachine& machine) : machine_(machine) {}
    void ShowError(std::string_view text, std::string_view) override {
      machine_.errorLines_.emplace_back(text);
      machine_.Note("error " + std::string(text));
    }

   private:
    PackageMachine& machine_;
  };

  Spooler spooler_;
  Store store_;
  Out out_;
  Errors errors_{*this};
  std::vector<std::string> errorLines_;
  std::vector<std::string> lines_;
  std::vector<std::string> uninstalled_;
  std::vector<std::pair<size_t, std::string>> events_;
};

// The Spooler service of a machine whose spooler lists printers only while
// it runs.
class SpoolerService final : public ServiceControl {
 public:
  SpoolerService(MemorySpooler& spooler, bool running, bool startAccepted = true)
      : spooler_(spooler), running_(running), startAccepted_(startAccepted) {
    spooler_.Refuse(SpoolerOp::kListPrinters, !running_);
  }
  int StartRequests() const { return startRequests_; }

  bool IsServiceRunning(std::string_view name) override { return name == "Spooler" && running_; }
  bool EnsureServiceRunning(std::string_view name) override {
    if (name != "Spooler") return false;
    if (running_) return true;
    ++startRequests_;
    if (!startAccepted_) return false;
    running_ = true;
    spooler_.Refuse(SpoolerOp::kListPrinters, false);
    return true;
  }

 private:
  MemorySpooler& spooler_;
  bool running_;
  bool startAccepted_;
  int startRequests_ = 0;
};

// An INF file of one provider with its 64-bit models section.
inline std::string Inf(const std::string& provider, const std::string& models,
                       const std::string& decoration = ".NTamd64") {
  return "[Version]\r\nProvider=\"" + provider + "\"\r\n\r\n[" + provider + decoration + "]\r\n" + models;
}

// A GPD file whose PaperSize feature has the given option names.
inline std::string Gpd(const std::vector<std::string>& papers) {
  std::string text = "*Feature: PaperSize\r\n{\r\n";
  for (const std::string& paper : papers)
    text += "    *Option: P\r\n    {\r\n        *Name: \"" + paper + "\"\r\n    }\r\n";
  return text + "}\r\n";
}

// devcon dp_enum output listing packages (published name, provider).
inline std::string DpEnum(const std::vector<std::pair<std::string, std::string>>& packages) {
  std::string text = "The following 3rd party Driver Packages are on this machine:\r\n";
  for (const auto& [name, provider] : packages) {
    text += name + "\r\n    Provider: " + provider + "\r\n    Class: Printers\r\n";
  }
  return text;
}

}  // namespace pravik::testing
