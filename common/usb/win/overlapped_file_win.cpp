#include <windows.h>

#include <string>
#include <utility>

#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "common/usb/usb_exchange.h"
#include "common/usb/win/usb_port_win.h"

namespace pravik::usb::win {
namespace {

using pravik::win::ScopedFile;
using pravik::win::ScopedHandle;
using pravik::win::Widen;

// Each direction has an event of its own to wait on: a wait on the file
// handle itself cannot tell which of several operations ended.
class WinOverlappedFile final : public OverlappedFile {
 public:
  WinOverlappedFile(ScopedFile file, ScopedHandle event) : file_(std::move(file)), event_(std::move(event)) {}
  ~WinOverlappedFile() override { Cancel(); }

  bool StartRead(std::span<uint8_t> into) override {
    Prepare();
    return Started(ReadFile(file_.get(), into.data(), static_cast<DWORD>(into.size()), nullptr, &overlapped_));
  }

  bool StartWrite(std::span<const uint8_t> data) override {
    Prepare();
    return Started(WriteFile(file_.get(), data.data(), static_cast<DWORD>(data.size()), nullptr, &overlapped_));
  }

  bool Wait(uint32_t ms) override { return WaitForSingleObject(event_.get(), ms) == WAIT_OBJECT_0; }

  IoState Result(uint32_t& bytes) override {
    DWORD n = 0;
    if (GetOverlappedResult(file_.get(), &overlapped_, &n, FALSE)) {
      inFlight_ = false;
      bytes = n;
      return IoState::kDone;
    }
    if (GetLastError() == ERROR_IO_INCOMPLETE) return IoState::kPending;
    inFlight_ = false;
    return IoState::kFailed;
  }

  // Returns only once the operation has ended, since until then the system may write to
  // overlapped_ and the caller's buffer; the destructor needs this before the members go. CancelIo
  // reaches only I/O begun on the calling thread.
  void Cancel() override {
    if (!inFlight_) return;
    CancelIo(file_.get());
    DWORD n = 0;
    GetOverlappedResult(file_.get(), &overlapped_, &n, TRUE);
    inFlight_ = false;
  }

 private:
  void Prepare() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
  }

  // A call that completes at once also counts as in flight: its event is set, and Result collects
  // it just like a pending one.
  bool Started(BOOL ok) {
    inFlight_ = ok || GetLastError() == ERROR_IO_PENDING;
    return inFlight_;
  }

  ScopedFile file_;
  ScopedHandle event_;
  OVERLAPPED overlapped_{};
  bool inFlight_ = false;
};

}  // namespace

std::unique_ptr<OverlappedFile> OpenOverlappedFile(const std::string& path, IoDirection direction) {
  const bool reading = direction == IoDirection::kRead;
  const std::wstring widePath = Widen(path);
  auto open = [&] {
    return CreateFileW(widePath.c_str(), reading ? GENERIC_READ : GENERIC_WRITE,
                       reading ? FILE_SHARE_READ : FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
  };
  HANDLE opened = open();
  // A device played by a named pipe (--device \\.\pipe\...) may have all
  // its instances taken for a moment while its server is busy: one is
  // waited for, within an exchange's own I/O limit. A USB device never
  // answers so.
  if (opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY &&
      WaitNamedPipeW(widePath.c_str(), kIoWaitMs)) {
    opened = open();
  }
  ScopedFile file(opened);
  if (!file) return nullptr;
  ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return nullptr;
  return std::make_unique<WinOverlappedFile>(std::move(file), std::move(event));
}

}  // namespace pravik::usb::win
