#include "sim/printer/win/pipe_server_win.h"

#include <algorithm>
#include <vector>

namespace pravik::sim::win {

namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;
// While the printer is away, how often to look whether it is back.
constexpr DWORD kAwayPollMs = 20;

}  // namespace

struct PipePrinterServer::End {
  enum class State { kListening, kReading, kClosed };

  End() : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~End() {
    if (pipe != INVALID_HANDLE_VALUE) {
      CancelIo(pipe);
      DWORD n;
      if (state != State::kClosed) GetOverlappedResult(pipe, &overlapped, &n, TRUE);
      DisconnectNamedPipe(pipe);
      CloseHandle(pipe);
    }
    CloseHandle(event);
  }

  bool StartRead() {
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    state = State::kReading;
    if (ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped) || GetLastError() == ERROR_IO_PENDING) return true;
    state = State::kClosed;
    return false;
  }

  HANDLE pipe = INVALID_HANDLE_VALUE;
  HANDLE event;
  OVERLAPPED overlapped{};
  State state = State::kListening;
  uint8_t buffer[512];
};

struct PipePrinterServer::Session {
  End ends[2];
  End* writer = nullptr;  // the end requests arrive on, once one has
  bool Listening() const {
    return ends[0].state == End::State::kListening || ends[1].state == End::State::kListening;
  }
  bool Closed() const { return ends[0].state == End::State::kClosed || ends[1].state == End::State::kClosed; }
};

PipePrinterServer::PipePrinterServer(PrinterDevice& device, std::wstring path)
    : device_(device), path_(std::move(path)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

PipePrinterServer::~PipePrinterServer() {
  sessions_.clear();
  CloseHandle(stop_);
}

uint64_t PipePrinterServer::Now() const {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

// A fresh pair of instances for the next exchange to connect to.
bool PipePrinterServer::Listen() {
  auto session = std::make_unique<Session>();
  for (End& end : session->ends) {
    end.pipe = CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                kPipeBuffer, kPipeBuffer, 0, nullptr);
    if (end.pipe == INVALID_HANDLE_VALUE) return false;
    end.overlapped.hEvent = end.event;
    if (!ConnectNamedPipe(end.pipe, &end.overlapped)) {
      const DWORD error = GetLastError();
      if (error == ERROR_PIPE_CONNECTED) {
        end.StartRead();
      } else if (error != ERROR_IO_PENDING) {
        return false;
      }
    }
  }
  sessions_.push_back(std::move(session));
  return true;
}

void PipePrinterServer::Send(End& end, const std::string& bytes) {
  if (end.state == End::State::kClosed) return;
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD n = 0;
  if (WriteFile(end.pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped) ||
      GetLastError() == ERROR_IO_PENDING) {
    GetOverlappedResult(end.pipe, &overlapped, &n, TRUE);
  }
  CloseHandle(overlapped.hEvent);
}

// Hands the printer's output, as it becomes due, to the newest connected
// exchange; with none connected it waits in the printer, as stale bytes.
void PipePrinterServer::Flush() {
  Session* target = nullptr;
  for (auto& s : sessions_) {
    if (!s->Listening() && !s->Closed()) target = s.get();
  }
  if (target == nullptr) return;
  uint8_t chunk[4096];
  while (size_t n = device_.HostRead(chunk, Now())) {
    const std::string bytes(reinterpret_cast<char*>(chunk), n);
    for (End& end : target->ends) {
      if (&end != target->writer) Send(end, bytes);
    }
  }
}

void PipePrinterServer::Handle(Session& session, End& end) {
  DWORD n = 0;
  const bool ok = GetOverlappedResult(end.pipe, &end.overlapped, &n, FALSE);
  if (!ok && GetLastError() == ERROR_IO_INCOMPLETE) return;
  ResetEvent(end.event);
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
  session.writer = &end;
  device_.HostWrite(std::span<const uint8_t>(end.buffer, n), Now());
  if (onFrame) {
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
      sessions_.remove_if([](const auto& s) { return s->Closed(); });
      const uint64_t now = Now();
      const bool present = device_.Present(now);
      const bool listening = std::any_of(sessions_.begin(), sessions_.end(), [](auto& s) { return s->Listening(); });
      // Gone from the bus: nobody can open the device until it is back.
      if (!present) sessions_.remove_if([](const auto& s) { return s->Listening(); });
      if (present && !listening && !Listen()) return false;
      Flush();
      if (!present) {
        timeout = kAwayPollMs;
      } else if (const std::optional<uint64_t> next = device_.NextOutputAt()) {
        timeout = static_cast<DWORD>(*next > now ? *next - now : 0);
      }
      for (auto& s : sessions_) {
        for (End& end : s->ends) {
          if (end.state != End::State::kClosed) waits.push_back(end.event);
        }
      }
    }
    const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, timeout);
    if (woke == WAIT_OBJECT_0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : sessions_) {
      for (End& end : s->ends) {
        if (end.state != End::State::kClosed && WaitForSingleObject(end.event, 0) == WAIT_OBJECT_0) Handle(*s, end);
      }
    }
  }
}

}  // namespace pravik::sim::win
