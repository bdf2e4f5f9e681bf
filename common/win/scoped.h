// Owners for Windows handles: each handle is released once, by its own
// function, when its owner goes out of scope, so every early return closes
// what it opened.
#pragma once
#include <winsock2.h>  // before windows.h, which would bring the old socket header
#include <windows.h>

#include <setupapi.h>
#include <winspool.h>
#include <winsvc.h>

#include <utility>

namespace pravik::win {

template <typename Traits>
class Scoped {
 public:
  using Handle = decltype(Traits::Invalid());

  Scoped() = default;
  explicit Scoped(Handle handle) : handle_(handle) {}
  ~Scoped() {
    if (*this) Traits::Release(handle_);
  }
  Scoped(Scoped&& other) noexcept : handle_(other.handle_) { other.handle_ = Traits::Invalid(); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  Scoped& operator=(Scoped&&) = delete;

  // Releases the handle owned so far and owns `handle` instead.
  void Reset(Handle handle) {
    if (*this) Traits::Release(handle_);
    handle_ = handle;
  }
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Invalid(); }

 private:
  Handle handle_ = Traits::Invalid();
};

// Files and pipes: CreateFile fails with INVALID_HANDLE_VALUE.
struct FileTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Release(HANDLE h) { CloseHandle(h); }
};
// Events, processes, threads and pipe ends: their makers fail with null.
struct KernelTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Release(HANDLE h) { CloseHandle(h); }
};
struct KeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Release(HKEY h) { RegCloseKey(h); }
};
struct PrinterTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Release(HANDLE h) { ClosePrinter(h); }
};
struct DeviceSetTraits {
  static HDEVINFO Invalid() { return INVALID_HANDLE_VALUE; }
  static void Release(HDEVINFO h) { SetupDiDestroyDeviceInfoList(h); }
};

struct ServiceTraits {
  static SC_HANDLE Invalid() { return nullptr; }
  static void Release(SC_HANDLE h) { CloseServiceHandle(h); }
};
struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Release(HANDLE h) { FindClose(h); }
};
// Sockets; closing one needs ws2_32.
struct SocketTraits {
  static SOCKET Invalid() { return INVALID_SOCKET; }
  static void Release(SOCKET s) { closesocket(s); }
};

// Windows sockets for the owner's lifetime: each successful WSAStartup is
// paired with one WSACleanup, and a failed one with none.
class WinsockSession {
 public:
  explicit WinsockSession(WORD version = MAKEWORD(2, 2)) : error_(WSAStartup(version, &data_)) {}
  ~WinsockSession() {
    if (error_ == 0) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;

  explicit operator bool() const { return error_ == 0; }
  // What WSAStartup returned: 0, or the reason it failed.
  int Error() const { return error_; }

 private:
  WSADATA data_{};
  int error_;
};

using ScopedFile = Scoped<FileTraits>;
using ScopedHandle = Scoped<KernelTraits>;
using ScopedKey = Scoped<KeyTraits>;
using ScopedPrinter = Scoped<PrinterTraits>;
using ScopedDeviceSet = Scoped<DeviceSetTraits>;
using ScopedService = Scoped<ServiceTraits>;
using ScopedFind = Scoped<FindTraits>;
using ScopedSocket = Scoped<SocketTraits>;

// A started process: CreateProcess hands back two handles, the process's and
// its first thread's, and the owner closes both.
class ScopedProcess {
 public:
  ScopedProcess() = default;
  explicit ScopedProcess(const PROCESS_INFORMATION& started) : started_(started) {}
  ~ScopedProcess() { Close(); }
  ScopedProcess(ScopedProcess&& other) noexcept : started_(std::exchange(other.started_, {})) {}
  ScopedProcess& operator=(ScopedProcess&& other) noexcept {
    if (this != &other) {
      Close();
      started_ = std::exchange(other.started_, {});
    }
    return *this;
  }
  ScopedProcess(const ScopedProcess&) = delete;
  ScopedProcess& operator=(const ScopedProcess&) = delete;

  HANDLE get() const { return started_.hProcess; }
  HANDLE thread() const { return started_.hThread; }
  DWORD id() const { return started_.dwProcessId; }
  explicit operator bool() const { return started_.hProcess != nullptr; }

 private:
  void Close() {
    if (started_.hThread != nullptr) CloseHandle(started_.hThread);
    if (started_.hProcess != nullptr) CloseHandle(started_.hProcess);
  }

  PROCESS_INFORMATION started_{};
};

}  // namespace pravik::win
