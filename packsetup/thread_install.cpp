#include "packsetup/thread_install.h"

namespace pravik::packsetup {

TThreadInstall::~TThreadInstall() {
  if (thread_.joinable()) thread_.join();
}

void TThreadInstall::AttachWindow(ui::Form& window, ui::Panel& statusLine) {
  window_ = &window;
  statusLine_ = &statusLine;
}

void TThreadInstall::Resume() {
  if (thread_.joinable()) return;
  // Set before the thread exists: set afterwards, it could overwrite the false of a sequence that
  // had already ended, and FormClose would then keep refusing.
  running_ = true;
  thread_ = std::thread([this] { Execute(); });
}

int TThreadInstall::WaitFor() {
  // Terminate runs before Execute stores the code, so the window's loop can end first; only the
  // join guarantees that exitCode_ is written.
  if (thread_.joinable()) thread_.join();
  return exitCode_;
}

void TThreadInstall::Execute() { exitCode_ = ExecuteInstall(job_, *this); }

void TThreadInstall::ShowStatus(std::string_view text) {
  status_ = text;
  ui::Application::Current().Synchronize([this] { statusLine_->SetCaption(status_); });
}

void TThreadInstall::HideWindow() {
  ui::Application::Current().Synchronize([this] { window_->Hide(); });
}

void TThreadInstall::ShowError(std::string_view text, std::string_view caption) {
  if (errors_) PrintItemLine(*errors_, text, "");
  ui::Application::Current().Synchronize(
      [&] { ui::Application::Current().ShowMessageBox(text, caption, ui::mb::kOk | ui::mb::kIconError); });
}

void TThreadInstall::Terminate() {
  // The window may close from here on.
  running_ = false;
  ui::Application::Current().Synchronize([] { ui::Application::Current().Terminate(); });
}

}  // namespace pravik::packsetup
