// The device dialog's full read against a printer that answers at once, on
// the virtual clock: the CPU cost of building frames, running the exchange
// and checking replies. device_ms_per_exchange is the time each exchange
// would hold the window on a real device: the 5 ms drain wait.
#include <benchmark/benchmark.h>

#include "tests/support/usb_dialog_read.h"
#include "tests/support/usb_sim_port.h"

namespace {

void BM_UsbDialogRead(benchmark::State& state) {
  using pravik::testing::kDialogReadExchanges;
  pravik::sim::PrinterDevice device;
  pravik::testing::SimUsbPort port(device, "Pravik LX20 Label");
  pravik::Utf8AnsiCodec codec;
  pravik::usb::TUsbPrnCmd cmd(port, codec, "Pravik LX20 Label");
  for (auto _ : state) {
    if (pravik::testing::DialogRead(cmd) != kDialogReadExchanges) state.SkipWithError("an exchange failed");
    device.ClearReceived();
  }
  state.SetItemsProcessed(state.iterations() * kDialogReadExchanges);
  state.counters["device_ms_per_exchange"] =
      static_cast<double>(port.now) / static_cast<double>(state.iterations() * kDialogReadExchanges);
}
BENCHMARK(BM_UsbDialogRead);

}  // namespace
