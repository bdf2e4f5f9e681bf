// The platform of native tests: no windows, a virtual clock that only the
// test moves, message boxes and dialogs answered from a script and recorded.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/platform.h"

namespace pravik::ui {

class HeadlessPlatform final : public Platform {
 public:
  // Text extents: a line is 1.2 font heights high; a character is 0.6 font
  // heights wide below U+0080, a full font height above.
  static Size Measure(const Font& font, std::string_view text);

  // Moves the clock on, firing every timer that falls due on the way, in
  // the order they fall due.
  void AdvanceClock(uint32_t ms);
  uint32_t Now() const { return now_; }

  struct ShownBox {
    const Form* owner;
    std::string text;
    std::string caption;
    uint32_t flags;
  };
  std::vector<ShownBox> boxes;
  // Answers for the next message boxes; without one a box answers as Enter
  // would: with its first button (OK or Yes), or No when that is the default.
  std::deque<int> boxAnswers;
  // Plays the time a box is up: runs inside ShowMessageBox, after the box
  // is recorded, as the box's own message loop would.
  std::function<void(const ShownBox& box)> boxDriver;
  // Answers for the next open and save dialogs: a file name, or nothing for Cancel.
  std::deque<std::optional<std::string>> dialogAnswers;
  // Decodes picture files; without it every file fails to load.
  std::function<Bitmap(const std::string& path)> pictureLoader;
  // Plays the user of a modal form: runs inside ShowModal.
  std::function<void(Form& form)> modalDriver;

  Size TextExtent(const Font& font, std::string_view text) override { return Measure(font, text); }
  void StartTimer(Timer& timer) override;
  void StopTimer(Timer& timer) override;
  uint32_t TickCount() override { return now_; }
  // Runs posted work first, then the next timer, moving the clock to it when
  // it falls due within the timeout. With no timer and no timeout it waits
  // for work posted from another thread.
  bool HandleMessage(uint32_t timeoutMs) override;
  void ProcessMessages() override;
  void Post(std::function<void()> work) override;
  void Quit() override;
  void RunModal(Form& form) override;
  int ShowMessageBox(const Form* owner, std::string_view text, std::string_view caption, uint32_t flags) override;
  bool ExecuteOpenDialog(OpenPictureDialog& dialog) override;
  bool ExecuteSaveDialog(SaveDialog& dialog) override;
  Bitmap LoadPicture(const std::string& path) override;
  std::string Title() override { return "headless"; }

 private:
  // The next of dialogAnswers, or nothing (Cancel) when none is left.
  std::optional<std::string> NextDialogAnswer();
  struct Scheduled {
    Timer* timer;
    uint32_t due;
    uint64_t order;
  };
  // The timer that falls due first (ties: started first), or end().
  std::vector<Scheduled>::iterator Next();
  void FireNext();
  bool RunPosted();

  uint32_t now_ = 1000;
  uint64_t order_ = 0;
  std::vector<Scheduled> timers_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> work_;
  bool quit_ = false;
};

// Records what a draw handler does, measuring as the headless platform does.
class RecordingCanvas final : public Canvas {
 public:
  struct Op {
    enum Kind { Fill, Text } kind;
    Rect rect;         // Fill
    int x = 0, y = 0;  // Text
    std::string text;
    ui::Font font;
    ui::Color brush = 0;
  };
  std::vector<Op> ops;

  void FillRect(const Rect& rect) override { ops.push_back({Op::Fill, rect, 0, 0, {}, Font, BrushColor}); }
  void TextAt(int x, int y, std::string_view text) override {
    ops.push_back({Op::Text, {}, x, y, std::string(text), Font, BrushColor});
  }
  Size TextExtent(std::string_view text) override { return HeadlessPlatform::Measure(Font, text); }
};

// The headless platform of the current application.
HeadlessPlatform& Headless();

}  // namespace pravik::ui
