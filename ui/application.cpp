/*
 * Ties the forms to one platform, which supplies messages, posted work and error boxes. The
 * constructor registers the instance in g_current, aborting if one exists, and makes its own
 * thread the window thread. Run shows the main form and handles messages until Terminate sets
 * terminated_. Exceptions caught by Guard end in ShowException.
 */
#include "ui/application.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/headless.h"

namespace pravik::ui {
namespace {

Application* g_current = nullptr;

}  // namespace

Application::Application(std::unique_ptr<Platform> platform)
    : Component(nullptr),
      platform_(platform ? std::move(platform) : std::make_unique<HeadlessPlatform>()),
      windowThread_(std::this_thread::get_id()) {
  if (g_current != nullptr) {
    std::fputs("pravik::ui: a second Application\n", stderr);
    std::abort();
  }
  g_current = this;
}

Application::~Application() {
  // The forms go first: their timers and windows still need the platform.
  DestroyComponents();
  // Cleared last, so that code run while the forms are destroyed can still call Current.
  g_current = nullptr;
}

Application& Application::Current() {
  if (g_current == nullptr) {
    std::fputs("pravik::ui: no Application\n", stderr);
    std::abort();
  }
  return *g_current;
}

void Application::AdoptForm(Form& form) {
  if (mainForm_ != nullptr) return;
  mainForm_ = &form;
  form.HandleNeeded();
}

void Application::Run() {
  if (mainForm_ != nullptr && !terminated_) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void Application::Terminate() {
  terminated_ = true;
  platform_->Quit();
}

bool Application::HandleMessage(uint32_t timeoutMs) { return platform_->HandleMessage(timeoutMs); }

void Application::ProcessMessages() { platform_->ProcessMessages(); }

void Application::Synchronize(const std::function<void()>& work) {
  if (std::this_thread::get_id() == windowThread_) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  // The lambda borrows locals of this call, which stay alive because the caller waits for done.
  // Guard catches what work throws, so done is still set. Notifying under the lock keeps cv from
  // being destroyed before notify_one returns.
  platform_->Post([&] {
    Guard(work);
    std::lock_guard lock(mutex);
    done = true;
    cv.notify_one();
  });
  std::unique_lock lock(mutex);
  cv.wait(lock, [&] { return done; });
}

void Application::Guard(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    // Anything else is shown as an exception without a message.
    ShowException("");
  }
}

void Application::ShowException(std::string_view message) {
  std::string text(message);
  // Compares byte values: "Disk full" gains a full stop, "Stop!" does not, as '!' is 0x21 and '.'
  // is 0x2E. The unsigned cast places UTF-8 bytes above it.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  platform_->ShowMessageBox(nullptr, text, Title(), mb::kOk | mb::kIconError);
}

int Application::ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags, const Form* owner) {
  return platform_->ShowMessageBox(owner, text, caption, flags);
}

}  // namespace pravik::ui
