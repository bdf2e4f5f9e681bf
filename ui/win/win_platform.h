// The form library on Windows: real windows for every control, the
// message loop, timers on a message-only window, the system's boxes and
// dialogs, the Windows Imaging Component for picture files.
#pragma once
#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "ui/platform.h"

namespace pravik::ui::win {

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;

  PeerFactory* Peers() override { return factory_.get(); }
  Size TextExtent(const Font& font, std::string_view text) override;
  void StartTimer(Timer& timer) override;
  void StopTimer(Timer& timer) override;
  uint32_t TickCount() override { return GetTickCount(); }
  // Handles one posted message, waiting at most timeoutMs for one; messages
  // sent from other threads and processes are handled while it waits.
  bool HandleMessage(uint32_t timeoutMs) override;
  void ProcessMessages() override;
  void Post(std::function<void()> work) override;
  void Quit() override;
  void RunModal(Form& form) override;
  int ShowMessageBox(const Form* owner, std::string_view text, std::string_view caption, uint32_t flags) override;
  bool ExecuteOpenDialog(OpenPictureDialog& dialog) override;
  bool ExecuteSaveDialog(SaveDialog& dialog) override;
  Bitmap LoadPicture(const std::string& path) override;
  std::string Title() override;

 private:
  static LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Process(MSG& msg);
  // Key preview and the dialog manager's keys (Tab, arrows, Enter).
  bool PreTranslate(MSG& msg);
  void RunPosted();

  std::unique_ptr<PeerFactory> factory_;
  HWND utility_ = nullptr;
  std::map<UINT_PTR, Timer*> timers_;
  UINT_PTR nextTimer_ = 1;
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
  bool quitPosted_ = false;
};

}  // namespace pravik::ui::win
