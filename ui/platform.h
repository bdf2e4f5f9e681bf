// What the form library needs from the system, behind one interface:
// native windows, text measurement, timers and the message loop, message
// boxes, the open-picture dialog and the picture decoder. The headless
// platform (ui/headless.h) serves native tests; ui/win/ the real thing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/peer.h"
#include "ui/picture.h"
#include "ui/types.h"

namespace pravik::ui {

class Form;
class Timer;
class OpenPictureDialog;
class SaveDialog;

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class Platform {
 public:
  virtual ~Platform() = default;

  // Makes native windows; null when there are none.
  virtual PeerFactory* Peers() { return nullptr; }
  virtual Size TextExtent(const Font& font, std::string_view text) = 0;

  // Timers count from the moment they are started.
  virtual void StartTimer(Timer& timer) = 0;
  virtual void StopTimer(Timer& timer) = 0;
  virtual uint32_t TickCount() = 0;

  // Handles one message, waiting at most timeoutMs for one; false when none came.
  virtual bool HandleMessage(uint32_t timeoutMs) = 0;
  // Handles what is pending without waiting.
  virtual void ProcessMessages() = 0;
  // Runs work on the window thread; callable from any thread.
  virtual void Post(std::function<void()> work) = 0;
  // Wakes a waiting HandleMessage so that the loop sees Terminated.
  virtual void Quit() = 0;
  // Runs the form modally until it has a modal result or is hidden.
  virtual void RunModal(Form& form) = 0;

  // Returns the button pressed (ModalResult values).
  virtual int ShowMessageBox(const Form* owner, std::string_view text, std::string_view caption, uint32_t flags) = 0;
  virtual bool ExecuteOpenDialog(OpenPictureDialog& dialog) = 0;
  virtual bool ExecuteSaveDialog(SaveDialog& dialog) = 0;
  // Decodes a picture file; throws PictureError when it cannot.
  virtual Bitmap LoadPicture(const std::string& path) = 0;
  // The program's title: its file name without extension.
  virtual std::string Title() = 0;
};

}  // namespace pravik::ui
