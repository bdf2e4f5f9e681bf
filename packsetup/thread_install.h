// The installer's worker: runs the sequence on a thread of its own and
// carries every effect on the window (the progress line, hiding the window,
// a message box, the end of the program) out on the window thread through
// the application, waiting until each is done.
#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "packsetup/install_sequence.h"
#include "ui/forms.h"

namespace pravik::packsetup {

class TThreadInstall final : public InstallSurface {
 public:
  // Created suspended; the job outlives the worker. What a box says goes to
  // `errors` as well, when given (standard error, for a script that started
  // the installer).
  explicit TThreadInstall(InstallJob& job, LineOutput* errors = nullptr) : job_(job), errors_(errors) {}
  // Waits for the sequence to end.
  ~TThreadInstall() override;
  TThreadInstall(const TThreadInstall&) = delete;
  TThreadInstall& operator=(const TThreadInstall&) = delete;

  // The window the worker reports to; set before Resume.
  void AttachWindow(ui::Form& window, ui::Panel& statusLine);
  // Starts the sequence; later calls do nothing.
  void Resume();
  // Whether the sequence has started and not yet asked the program to end.
  bool Running() const { return running_; }
  // Waits for the sequence to end and returns its exit code.
  int WaitFor();

  // From the worker, each on the window thread.
  void ShowStatus(std::string_view text) override;
  void HideWindow() override;
  void ShowError(std::string_view text, std::string_view caption) override;
  void Terminate() override;

 private:
  void Execute();

  InstallJob& job_;
  LineOutput* errors_;
  ui::Form* window_ = nullptr;
  ui::Panel* statusLine_ = nullptr;
  // The text handed to the window; only the worker writes it, and only
  // while the window thread does not read it.
  std::string status_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  int exitCode_ = kSetupDone;  // read after the join
};

}  // namespace pravik::packsetup
