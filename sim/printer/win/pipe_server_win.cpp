/*
 * Runs a simulated printer behind a set of overlapped pipe instances, all served by the thread
 * that calls Serve. Each pass drops finished instances, tops up the listening ones, sends output
 * that is due, then waits for the stop event, an instance's event or the next output time. A
 * signalled instance goes to Handle, which turns a connection into a first read, or passes
 * received bytes to the device and starts the next read. The mutex covers the device and is
 * released during the wait, which is when WithDevice gets its turn.
 */
#include "sim/printer/win/pipe_server_win.h"

#include <algorithm>
#include <vector>

namespace pravik::sim::win {
namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;
constexpr size_t kReadyInstances = 4;
// While the printer is away, how often to look whether it is back.
constexpr DWORD kAwayPollMs = 20;

}  // namespace

// One pipe instance with a single connect or read in flight at a time. The system writes to
// `overlapped` and `buffer` until that operation ends, so an End must stay at one address; ends_
// therefore holds pointers.
struct PipePrinterServer::End {
  enum class State { kListening, kReading, kClosed };

  End() : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~End() {
    if (pipe != INVALID_HANDLE_VALUE) {
      // What is still in flight must settle before its buffer goes.
      if (state != State::kClosed && CancelIo(pipe)) {
        DWORD n;
        GetOverlappedResult(pipe, &overlapped, &n, TRUE);
      }
      DisconnectNamedPipe(pipe);
      CloseHandle(pipe);
    }
    CloseHandle(event);
  }

  void StartRead() {
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    state = State::kReading;
    // Success at once and ERROR_IO_PENDING are treated alike, since both signal the event and
    // Handle collects the result. Any other error closes the end, and Serve removes it on a later
    // pass.
    if (!ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
      state = State::kClosed;
    }
  }

  void Send(const std::string& bytes) {
    // The end's own OVERLAPPED is busy with its pending read, so a write needs a separate one.
    // Waiting for the result keeps this local and `bytes` alive until the write is over.
    OVERLAPPED write{};
    write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD n = 0;
    if (WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &write) ||
        GetLastError() == ERROR_IO_PENDING) {
      GetOverlappedResult(pipe, &write, &n, TRUE);
    }
    CloseHandle(write.hEvent);
  }

  HANDLE pipe = INVALID_HANDLE_VALUE;
  HANDLE event;
  OVERLAPPED overlapped{};
  State state = State::kListening;
  // Set by the first bytes received and never cleared; it tells a write end from a read end.
  bool sentRequests = false;
  uint8_t buffer[512];
};

PipePrinterServer::PipePrinterServer(PrinterDevice& device, std::wstring path)
    : device_(device), path_(std::move(path)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

PipePrinterServer::~PipePrinterServer() {
  ends_.clear();
  CloseHandle(stop_);
}

uint64_t PipePrinterServer::Now() const {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

// One more instance for a client to connect to.
bool PipePrinterServer::Listen() {
  auto end = std::make_unique<End>();
  end->pipe = CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, kPipeBuffer,
                               kPipeBuffer, 0, nullptr);
  if (end->pipe == INVALID_HANDLE_VALUE) return false;
  end->overlapped.hEvent = end->event;
  if (!ConnectNamedPipe(end->pipe, &end->overlapped)) {
    const DWORD error = GetLastError();
    // The client opened the pipe between its creation and this call. No connect is pending that
    // would signal the event, so the first read starts here.
    if (error == ERROR_PIPE_CONNECTED) {
      end->StartRead();
    } else if (error != ERROR_IO_PENDING) {
      end->state = End::State::kClosed;  // nothing in flight to wait for
      return false;
    }
  }
  ends_.push_back(std::move(end));
  return true;
}

// Hands the printer's output, as it becomes due, to the connected ends
// that have sent nothing; with none connected it stays in the printer, as
// stale bytes for the next exchange.
void PipePrinterServer::Flush() {
  std::vector<End*> readers;
  for (auto& end : ends_) {
    if (end->state == End::State::kReading && !end->sentRequests) readers.push_back(end.get());
  }
  // Leave before HostRead, so that no output is taken from the device without a reader.
  if (readers.empty()) return;
  uint8_t chunk[4096];
  while (size_t n = device_.HostRead(chunk, Now())) {
    const std::string bytes(reinterpret_cast<char*>(chunk), n);
    for (End* end : readers) end->Send(bytes);
  }
}

void PipePrinterServer::Handle(End& end) {
  DWORD n = 0;
  const bool ok = GetOverlappedResult(end.pipe, &end.overlapped, &n, FALSE);
  if (!ok && GetLastError() == ERROR_IO_INCOMPLETE) return;
  if (end.state == End::State::kListening) {
    if (ok || GetLastError() == ERROR_PIPE_CONNECTED) {
      end.StartRead();
    } else {
      end.state = End::State::kClosed;
    }
    return;
  }
  if (!ok) {  // the client has closed its handle
    end.state = End::State::kClosed;
    return;
  }
  end.sentRequests = true;
  // The device must have the bytes before StartRead hands the same buffer back to the system.
  device_.HostWrite(std::span<const uint8_t>(end.buffer, n), Now());
  if (onFrame) {
    // framesSeen_ carries over between reads, so each frame is reported once: growth from 3 to 5
    // reports indexes 3 and 4. The mutex is held here, so onFrame must not call WithDevice.
    for (; framesSeen_ < device_.Received().size(); ++framesSeen_) onFrame(device_.Received()[framesSeen_]);
  }
  end.StartRead();
}

bool PipePrinterServer::Serve() {
  for (;;) {
    std::vector<HANDLE> waits{stop_};
    DWORD timeout = INFINITE;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const uint64_t now = Now();
      const bool present = device_.Present(now);
      // Ends already connected are kept while the printer is away; only closed and listening ones
      // go.
      ends_.remove_if([&](const auto& end) {
        // Gone from the bus: nobody can open the device until it is back.
        return end->state == End::State::kClosed || (!present && end->state == End::State::kListening);
      });
      if (present) {
        size_t listening = static_cast<size_t>(std::count_if(
            ends_.begin(), ends_.end(), [](const auto& end) { return end->state == End::State::kListening; }));
        for (; listening < kReadyInstances; ++listening) {
          if (!Listen()) return false;
        }
      }
      Flush();
      if (!present) {
        timeout = kAwayPollMs;
      } else if (const std::optional<uint64_t> next = device_.NextOutputAt()) {
        // With now at 1000 and output due at 1250 the wait is 250 ms; the test keeps the unsigned
        // difference from wrapping.
        timeout = static_cast<DWORD>(*next > now ? *next - now : 0);
      }
      for (auto& end : ends_) waits.push_back(end->event);
    }
    const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, timeout);
    if (woke == WAIT_OBJECT_0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    // Look at each end, as several may be signalled by one wake-up. The events are manual-reset,
    // so this check does not clear them.
    for (auto& end : ends_) {
      if (WaitForSingleObject(end->event, 0) == WAIT_OBJECT_0) Handle(*end);
    }
  }
}

}  // namespace pravik::sim::win
