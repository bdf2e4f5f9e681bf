// The application object: creates the forms, runs the message loop, shows
// the standard error box for exceptions that leave an event handler.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ui/component.h"
#include "ui/platform.h"

namespace pravik::ui {

class Form;

class Application : public Component {
 public:
  // Without a platform the application is headless (ui/headless.h).
  explicit Application(std::unique_ptr<Platform> platform = nullptr);
  ~Application() override;
  // The one application of the process.
  static Application& Current();

  void Initialize() {}
  // Creates a form owned by the application. The first form created becomes
  // the main form and gets its window at once, as its handle is needed early.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = new T(this, std::forward<Args>(args)...);
    AdoptForm(*form);
    return form;
  }
  Form* MainForm() const { return mainForm_; }
  bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }
  void SetMainFormOnTaskBar(bool on) { mainFormOnTaskBar_ = on; }

  // Shows the main form and handles messages until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles one message, waiting for it; with a timeout, waiting at most
  // that long. Returns whether a message was handled.
  bool HandleMessage() { return HandleMessage(kInfinite); }
  bool HandleMessage(uint32_t timeoutMs);
  void ProcessMessages();
  // Runs work on the window thread and waits for it; from the window thread
  // itself it runs at once.
  void Synchronize(const std::function<void()>& work);

  // Runs an event's handlers; an exception that leaves them is shown in the
  // standard error box.
  void Guard(const std::function<void()>& action);
  void HandleException(const std::exception& e) { ShowException(e.what()); }
  // The standard error box: the message with a closing full stop, titled
  // with the program's title, error icon.
  void ShowException(std::string_view message);

  int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags, const Form* owner = nullptr);
  std::string Title() const { return platform_->Title(); }
  uint32_t TickCount() const { return platform_->TickCount(); }
  Platform& GetPlatform() const { return *platform_; }
  bool Headless() const { return platform_->Peers() == nullptr; }

 private:
  void AdoptForm(Form& form);

  std::unique_ptr<Platform> platform_;
  Form* mainForm_ = nullptr;
  bool mainFormOnTaskBar_ = false;
  bool terminated_ = false;
  std::thread::id windowThread_;
};

}  // namespace pravik::ui
