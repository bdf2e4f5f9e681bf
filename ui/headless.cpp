/*
 * Simulates an application's message loop with a queue of posted work, a list of timers and a
 * clock that is just a number. HandleMessage and ProcessMessages take posted work before timers;
 * AdvanceClock runs timers only. Timers are picked by Next and run by FireNext, which moves the
 * clock to the due time. The mutex covers only the work queue and the quit flag, so other threads
 * may call Post and Quit, while timers, clock and scripted answers belong to the thread that runs
 * the loop.
 */
#include "ui/headless.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace pravik::ui {

// The cast is to a reference, so it throws std::bad_cast when the application runs on another
// platform.
HeadlessPlatform& Headless() { return dynamic_cast<HeadlessPlatform&>(Application::Current().GetPlatform()); }

// Widths are summed in tenths of a pixel and rounded up once at the end, so rounding errors do not
// add up per character. At 12 pixels "Ab" is 2 * 72 = 144 tenths, giving width 15, and its single
// line is 153 / 10 = 15 high. UTF-8 continuation bytes add nothing, and an empty text still counts
// as one line.
Size HeadlessPlatform::Measure(const Font& font, std::string_view text) {
  int px = font.PixelHeight();
  int lines = 1, widest = 0, tenths = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      widest = std::max(widest, tenths);
      tenths = 0;
      ++lines;
    } else if (c < 0x80) {
      tenths += 6 * px;
    } else if ((c & 0xC0) == 0xC0) {
      tenths += 10 * px;  // the lead byte of a character above U+007F
    }
  }
  widest = std::max(widest, tenths);
  return {(widest + 9) / 10, lines * (12 * px + 9) / 10};
}

void HeadlessPlatform::StartTimer(Timer& timer) { timers_.push_back({&timer, now_ + timer.Interval(), order_++}); }

void HeadlessPlatform::StopTimer(Timer& timer) {
  std::erase_if(timers_, [&](const Scheduled& s) { return s.timer == &timer; });
}

std::vector<HeadlessPlatform::Scheduled>::iterator HeadlessPlatform::Next() {
  return std::min_element(timers_.begin(), timers_.end(), [](const Scheduled& a, const Scheduled& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
}

// Callers check first that a timer exists, since Next is dereferenced here. The clock never runs
// backwards for an overdue timer.
void HeadlessPlatform::FireNext() {
  auto next = Next();
  Timer* timer = next->timer;
  now_ = std::max(now_, next->due);
  // The next tick counts from this one; the handler may restart or stop it.
  next->due = now_ + timer->Interval();
  // The entry is rescheduled before the handler runs, because Fire may start or stop timers and so
  // invalidate the iterator. The new order number puts it behind timers already waiting for the
  // same moment.
  next->order = order_++;
  timer->Fire();
}

void HeadlessPlatform::AdvanceClock(uint32_t ms) {
  uint32_t end = now_ + ms;
  for (;;) {
    auto next = Next();
    // Next is looked up afresh on each round, as the handler just run may have changed the list. A
    // timer due exactly at the end still fires.
    if (next == timers_.end() || next->due > end) break;
    FireNext();
  }
  now_ = std::max(now_, end);  // a nested advance (a box's loop) may have gone further
}

bool HeadlessPlatform::RunPosted() {
  std::function<void()> work;
  {
    std::lock_guard lock(mutex_);
    if (work_.empty()) return false;
    // The work is moved out and runs after the lock is released; a handler that calls Post would
    // otherwise lock the same mutex twice.
    work = std::move(work_.front());
    work_.pop_front();
  }
  Application::Current().Guard(work);
  return true;
}

bool HeadlessPlatform::HandleMessage(uint32_t timeoutMs) {
  if (RunPosted()) return true;
  auto next = Next();
  // With the clock at 1000 and a timer due at 1050, a timeout of 100 fires it at 1050 and returns
  // true; a timeout of 20 moves the clock to 1020 and returns false.
  if (next != timers_.end() && (timeoutMs == kInfinite || next->due <= now_ + timeoutMs)) {
    FireNext();
    return true;
  }
  if (timeoutMs != kInfinite) {
    now_ += timeoutMs;
    return false;
  }
  {
    std::unique_lock lock(mutex_);
    // The flag is part of the condition, so a Quit that came before the wait still ends it. It is
    // cleared here, and the result is then false unless work was posted too.
    posted_.wait(lock, [this] { return !work_.empty() || quit_; });
    quit_ = false;
  }
  return RunPosted();
}

void HeadlessPlatform::ProcessMessages() {
  while (RunPosted()) {
  }
  // Only timers already due run, so the clock is not moved on to a later one. Work they post waits
  // for the next call.
  for (;;) {
    auto next = Next();
    if (next == timers_.end() || next->due > now_) break;
    FireNext();
  }
}

void HeadlessPlatform::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  posted_.notify_one();
}

void HeadlessPlatform::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  posted_.notify_one();
}

void HeadlessPlatform::RunModal(Form& form) {
  if (modalDriver) modalDriver(form);
}

int HeadlessPlatform::ShowMessageBox(const Form* owner, std::string_view text, std::string_view caption,
                                     uint32_t flags) {
  boxes.push_back({owner, std::string(text), std::string(caption), flags});
  if (boxDriver) {
    // The driver runs before the answers are read, so it can still queue the answer to this very
    // box.
    const ShownBox box = boxes.back();  // the driver may show more boxes
    boxDriver(box);
  }
  if (!boxAnswers.empty()) {
    int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  }
  if ((flags & 0xF) != mb::kYesNo) return static_cast<int>(ModalResult::Ok);
  return static_cast<int>((flags & mb::kDefaultSecond) ? ModalResult::No : ModalResult::Yes);
}

std::optional<std::string> HeadlessPlatform::NextDialogAnswer() {
  if (dialogAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(dialogAnswers.front());
  dialogAnswers.pop_front();
  return answer;
}

bool HeadlessPlatform::ExecuteOpenDialog(OpenPictureDialog& dialog) {
  // Cancel, whether scripted or for want of an answer, leaves the dialog's file name as it was.
  const std::optional<std::string> answer = NextDialogAnswer();
  if (!answer) return false;
  dialog.SetFileName(*answer);
  return true;
}

bool HeadlessPlatform::ExecuteSaveDialog(SaveDialog& dialog) {
  const std::optional<std::string> answer = NextDialogAnswer();
  if (!answer) return false;
  dialog.SetFileName(*answer);
  return true;
}

Bitmap HeadlessPlatform::LoadPicture(const std::string& path) {
  if (!pictureLoader) throw PictureError("Cannot load picture file " + path);
  return pictureLoader(path);
}

}  // namespace pravik::ui
