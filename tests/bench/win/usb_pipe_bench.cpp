// The device dialog's full read through the real overlapped I/O against the
// printer simulator on a named pipe, answering at once, exchange by exchange
// and in one batch (one lookup, one opening, a polling drain); then what one
// exchange is made of: the drain wait, opening and closing the two
// directions, and the device lookup (registry and SetupAPI) on this machine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "common/usb/usb_lookup.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/unicode.h"
#include "sim/printer/win/pipe_server_win.h"
#include "tests/bench/win/bench_clock.h"
#include "tests/support/usb_dialog_read.h"
#include "tests/support/win/pipe_usb_port.h"

namespace {

using namespace pravik;

constexpr const char* kPrinter = "Pravik LX20 Label";

using pravik::bench::Millis;

// Mean and median milliseconds of `rounds` runs of `f`, `pauseMs` apart.
void Report(const char* what, int rounds, const std::function<void()>& f, DWORD pauseMs = 0) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    Sleep(pauseMs);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    f();
    QueryPerformanceCounter(&end);
    ms.push_back(Millis(start, end));
  }
  std::sort(ms.begin(), ms.end());
  double total = 0;
  for (double m : ms) total += m;
  std::printf("%-42s mean %7.3f ms  median %7.3f ms  max %7.3f ms\n", what, total / rounds, ms[ms.size() / 2],
              ms.back());
}

}  // namespace

int main() {
  const std::string path = "\\\\.\\pipe\\pravik-usb-bench-" + std::to_string(GetCurrentProcessId());
  sim::PrinterDevice device;
  sim::win::PipePrinterServer server(device, win::Widen(path));
  std::thread serving([&] { server.Serve(); });
  for (int i = 0; i < 200 && !WaitNamedPipeW(win::Widen(path).c_str(), 0); ++i) Sleep(25);

  testing::PipeUsbPort port(kPrinter, path);
  win::SystemAnsiCodec codec;
  usb::TUsbPrnCmd cmd(port, codec, kPrinter);
  int failures = 0;
  constexpr int kRounds = 10;
  Report("full dialog read (25 exchanges)", kRounds,
         [&] { failures += testing::kDialogReadExchanges - testing::DialogRead(cmd); });
  Report("the same in one batch, as the dialog reads", kRounds, [&] {
    const usb::TUsbPrnCmd::Batch batch(cmd);
    failures += testing::kDialogReadExchanges - testing::DialogRead(cmd);
  });
  Report("one exchange (ReadInt)", 100, [&] { failures += cmd.ReadInt("PRINT_MODE") ? 0 : 1; });

  HANDLE idle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Report("  of which the 5 ms drain wait", 100, [&] { WaitForSingleObject(idle, 5); });
  CloseHandle(idle);
  // Apart, as exchanges are, so that the simulator has new instances ready.
  Report(
      "  of which opening and closing both ends", 100,
      [&] {
        auto writer = usb::win::OpenOverlappedFile(path, usb::IoDirection::kWrite);
        auto reader = usb::win::OpenOverlappedFile(path, usb::IoDirection::kRead);
        failures += writer && reader ? 0 : 1;
      },
      5);

  // A Plug and Play printer entry makes the lookup go through SetupAPI too.
  const std::string pnp = "Pravik bench " + std::to_string(GetCurrentProcessId());
  const std::wstring key = win::Widen(usb::PnPDataKeyPath(pnp));
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) ==
      ERROR_SUCCESS) {
    const BYTE container[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    RegSetValueExW(raw, L"DeviceContainerId", 0, REG_BINARY, container, sizeof container);
    RegCloseKey(raw);
    Report("device lookup (no USB devices here)", 100, [&] { usb::win::FindUsbDevicePath(pnp); });
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.substr(0, key.rfind(L'\\')).c_str());
  }

  server.Stop();
  serving.join();
  std::printf("failed exchanges: %d\n", failures);
  return failures == 0 ? 0 : 1;
}
