/*
 * Runs blocking work on a second thread while the calling thread keeps serving its message queue.
 * RunWaking holds the thread and the wait loop; RunAnswering and AwaitAnswering choose which
 * messages wake it and what handles them. Hidden, Captured and ThroughBatch go through
 * RunAnswering and read their exit code from a captured local once the work has ended.
 */
#include "common/win/window_runner_win.h"

#include <windows.h>

#include <exception>

#include "common/win/scoped.h"

namespace pravik::win {
namespace {

struct Work {
  const std::function<void()>& run;
  std::exception_ptr failure;
};

// An exception leaving a thread's start routine would end the process, so it is kept in Work for
// RunWaking to rethrow on the calling thread.
DWORD WINAPI RunWork(void* context) {
  Work& work = *static_cast<Work*>(context);
  try {
    work.run();
  } catch (...) {
    work.failure = std::current_exception();
  }
  return 0;
}

void RunWaking(const std::function<void()>& work, const std::function<void()>& pump, DWORD wakeMask) {
  Work context{work, nullptr};
  const ScopedHandle thread(CreateThread(nullptr, 0, RunWork, &context, 0, nullptr));
  // Without a thread the work still gets done, here and with its exceptions passing straight
  // through, but nothing is pumped meanwhile.
  if (!thread) {
    work();
    return;
  }
  HANDLE handle = thread.get();
  // Pumped before each wait too: a message that came before the thread was
  // started would not wake the wait.
  do {
    pump();
  } while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, wakeMask) == WAIT_OBJECT_0 + 1);
  // The loop also ends when the wait itself fails, so this makes sure the thread is through with
  // `context`, which lives on this stack, before it is read.
  WaitForSingleObject(handle, INFINITE);
  if (context.failure) std::rethrow_exception(context.failure);
}

void AnswerSentAndPaint() {
  MSG msg;
  // Any look into the queue first delivers the messages sent from other threads.
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

void RunAnswering(const std::function<void()>& work, const std::function<void()>& pump) {
  RunWaking(work, pump, QS_ALLINPUT);
}

void AwaitAnswering(const std::function<void()>& work) {
  // The mask names just the kinds AnswerSentAndPaint handles, so queued input and timers do not
  // wake the loop.
  RunWaking(work, AnswerSentAndPaint, QS_SENDMESSAGE | QS_PAINT);
}

int WindowThreadRunner::Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) {
  int code = kRunFailed;
  RunAnswering([&] { code = inner_.RunHidden(command, timeLimitMs, atLimit); }, pump_);
  return code;
}

int WindowThreadRunner::Captured(const std::string& command, std::string& output,
                                 std::optional<uint32_t> timeLimitMs) {
  int code = kRunFailed;
  RunAnswering([&] { code = inner_.RunCaptured(command, output, timeLimitMs); }, pump_);
  return code;
}

bool WindowThreadRunner::Elevated(const ElevatedRun& run) {
  // `run` is const, so the flag is set on a copy.
  ElevatedRun answering = run;
  answering.answerMessages = true;
  return inner_.RunElevated(answering);
}

int WindowThreadRunner::ThroughBatch(const std::string& command) {
  int code = kRunFailed;
  RunAnswering([&] { code = inner_.RunThroughBatch(command); }, pump_);
  return code;
}

}  // namespace pravik::win
