#include "common/usb/usb_exchange.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <thread>

#include "tests/support/usb_sim_port.h"
#include "common/usb/usb_frame.h"
#include "common/usb/usb_prn_cmd.h"
#include "tests/support/usb_dialog_read.h"

namespace pravik::usb {
namespace {

using testing::Hex;
using testing::SimUsbPort;
using Events = std::vector<std::string>;

using testing::kSimPrinterName;

const Events kOneExchange = {"open write",  "open read",    "start read", "start write",
                             "cancel read", "cancel write", "close read", "close write"};

class UsbExchangeTest : public ::testing::Test {
 protected:
  size_t Read(std::string_view name, ValueKind kind) {
    return Exchange(port, kSimPrinterName, RequestFrame::Read(name, kind)->Bytes(), reply);
  }
  std::string Received(size_t count) const { return std::string(reply.begin(), reply.begin() + count); }
  bool RestIsZero(size_t from) const {
    return std::all_of(reply.begin() + from, reply.end(), [](uint8_t b) { return b == 0; });
  }

  sim::PrinterDevice device;
  SimUsbPort port{device, kSimPrinterName};
  std::array<uint8_t, kReplyCapacity> reply{};
};

TEST_F(UsbExchangeTest, ReadArmedBeforeTheWriteAndEverythingClosedInOrder) {
  const size_t n = Read("PRINT_DARKNESS_SIZE", ValueKind::kInteger);
  EXPECT_EQ(Received(n), Hex("20 04 00 10 00 00 00"));
  EXPECT_TRUE(RestIsZero(n));
  EXPECT_EQ(port.events, kOneExchange);
  EXPECT_EQ(port.openFiles, 0);
  EXPECT_EQ(port.now, kDrainWaitMs);  // a device that answers at once costs only the drain wait
  EXPECT_TRUE(IsUsbPrinter(port, kSimPrinterName));
  EXPECT_FALSE(IsUsbPrinter(port, "Pravik LX20 Label (Copy 1)"));
}

TEST_F(UsbExchangeTest, StaleBytesAreThrownAway) {
  // An old reply that looks like a good one, and a long leftover.
  device.QueueStale(Hex("20 04 00 63 00 00 00"), 0);
  device.QueueStale(std::string(40, '\xAA'), 0);
  const size_t n = Read("PRINT_MODE", ValueKind::kInteger);
  EXPECT_EQ(Received(n), Hex("20 04 00 00 00 00 00"));
  EXPECT_TRUE(RestIsZero(n));
  const Events starts(port.events.begin() + 2, port.events.begin() + 6);
  EXPECT_EQ(starts, (Events{"start read", "start read", "start read", "start write"}));
}

TEST_F(UsbExchangeTest, ADeviceThatKeepsSendingEndsTheExchange) {
  for (int stale : {kMaxStaleReads, kMaxStaleReads + 1}) {
    for (int i = 0; i < stale; ++i) device.QueueStale("x", port.now);
    const bool endless = stale > kMaxStaleReads;
    const size_t before = device.Received().size();
    EXPECT_EQ(Read("PRINT_MODE", ValueKind::kInteger) == 0, endless) << stale;
    EXPECT_EQ(device.Received().size() == before, endless) << "the request is not sent after " << stale;
    EXPECT_EQ(port.openFiles, 0);
  }
}

// Every time limit of the exchange, on the bare clock and as Windows would
// time it: the lookup (5 ms) and two openings (1 ms each), the drain wait
// rounded up to a tick, and 500 ms, which is whole ticks, still 500 ms.
constexpr uint64_t kSetupUs = 7000;
constexpr uint64_t kTickedDrainUs = kSetupUs + 15625;

TEST_F(UsbExchangeTest, ContinuationReadsUpToTheDeclaredLength) {
  ASSERT_TRUE(sim::ApplySetting(device.Registers(), "WIFI_CONFIG_SSID=" + std::string(100, 'S')));
  const std::string whole = Hex("20 65 00") + std::string(100, 'S') + '\0';
  struct Case {
    size_t partSize;
    uint32_t gapMs;
    size_t received;
    uint64_t elapsedMs;
    uint64_t windowsUs;
  } const cases[] = {
      {0, 0, 104, kDrainWaitMs, kTickedDrainUs},
      {16, 100, 104, kDrainWaitMs + 6 * 100, kTickedDrainUs + 6 * 100'000},
      {16, kIoWaitMs, 104, kDrainWaitMs + 6 * kIoWaitMs, kTickedDrainUs + 6 * kIoWaitMs * 1000},
      // each further read waits at most 500 ms
      {16, kIoWaitMs + 1, 16, kDrainWaitMs + kIoWaitMs, kTickedDrainUs + kIoWaitMs * 1000},
      {2, 10, 2, kDrainWaitMs, kTickedDrainUs},  // no length yet: the caller sees a failure
  };
  for (const bool windows : {false, true}) {
    port.windows = windows ? std::optional(testing::WindowsTiming{}) : std::nullopt;
    for (const Case& c : cases) {
      device.behaviour.partSize = c.partSize;
      device.behaviour.partGapMs = c.gapMs;
      const uint64_t start = port.now.us;
      const size_t n = Read("WIFI_CONFIG_SSID", ValueKind::kText);
      EXPECT_EQ(n, c.received) << c.partSize << "/" << c.gapMs << " " << windows;
      EXPECT_EQ(Received(n), whole.substr(0, n));
      EXPECT_TRUE(RestIsZero(n));
      // The printer keeps time in whole milliseconds, a tick does not.
      EXPECT_NEAR(static_cast<double>(port.now.us - start), static_cast<double>(windows ? c.windowsUs : c.elapsedMs * 1000),
                  windows ? 999 : 0)
          << c.partSize << "/" << c.gapMs;
      port.now += 10'000;  // what was left unread becomes stale for the next case
    }
  }
}

TEST_F(UsbExchangeTest, AReadThatEndsWithoutBytesStopsTheContinuation) {
  device.behaviour.partSize = 5;
  device.behaviour.partGapMs = 200;
  port.faults.idleReadEndsAfterMs = 100;
  for (bool fails : {false, true}) {
    port.faults.idleReadFails = fails;
    const uint64_t start = port.now;
    EXPECT_EQ(Read("VERSION", ValueKind::kText), 5u) << fails;
    EXPECT_EQ(port.now - start, kDrainWaitMs + 100) << fails;
    port.now += 1000;
  }
  // An idle read that ends before the request is written leaves nothing to
  // receive the reply.
  port.faults.idleReadEndsAfterMs = 2;
  port.faults.idleReadFails = false;
  EXPECT_EQ(Read("VERSION", ValueKind::kText), 0u);
}

TEST_F(UsbExchangeTest, AReplyLongerThanTheBufferIsCut) {
  ASSERT_TRUE(sim::ApplySetting(device.Registers(), "OEM_MODELNAME=" + std::string(300, 'M')));
  EXPECT_EQ(Read("OEM_MODELNAME", ValueKind::kText), kReplyCapacity);
  EXPECT_EQ(Received(8), Hex("20 2D 01") + "MMMMM");
  // Its tail is stale bytes to the next exchange.
  const size_t n = Read("PRINT_MODE", ValueKind::kInteger);
  EXPECT_EQ(Received(n), Hex("20 04 00 00 00 00 00"));
}

TEST_F(UsbExchangeTest, FailuresCloseEverythingTheyOpened) {
  const Events opensWriteOnly = {"open write", "close write"};
  struct Case {
    const char* name;
    std::function<void(SimUsbPort&)> setup;
    Events events;
    uint64_t elapsedMs;
    uint64_t windowsUs;
    bool requestSent;
    std::string_view printer = kSimPrinterName;
  } const cases[] = {
      {"another printer", [](SimUsbPort&) {}, {}, 0, 5000, false, "Pravik LX20 Label (Copy 1)"},
      {"opening for writing fails", [](SimUsbPort& p) { p.faults.openWriteFails = true; }, {}, 0, 6000, false},
      {"opening for reading fails", [](SimUsbPort& p) { p.faults.openReadFails = true; }, opensWriteOnly, 0,
       kSetupUs, false},
      {"the read cannot start",
       [](SimUsbPort& p) { p.faults.readStartFails = true; },
       {"open write", "open read", "start read", "cancel read", "cancel write", "close read", "close write"},
       0,
       kSetupUs,
       false},
      {"the write never ends", [](SimUsbPort& p) { p.faults.writeStalls = true; }, kOneExchange,
       kDrainWaitMs + kIoWaitMs, kTickedDrainUs + kIoWaitMs * 1000, false},
      {"the write is short", [](SimUsbPort& p) { p.faults.writeShort = true; }, kOneExchange, kDrainWaitMs,
       kTickedDrainUs, false},
      {"the printer does not answer", [](SimUsbPort& p) { p.device().behaviour.mute = true; }, kOneExchange,
       kDrainWaitMs + kIoWaitMs, kTickedDrainUs + kIoWaitMs * 1000, true},
  };
  for (const bool windows : {false, true}) {
    for (const Case& c : cases) {
      sim::PrinterDevice fresh;
      SimUsbPort p(fresh, kSimPrinterName);
      if (windows) p.windows = testing::WindowsTiming{};
      c.setup(p);
      reply.fill(0x5A);
      const auto frame = RequestFrame::Read("PRINT_MODE", ValueKind::kInteger);
      EXPECT_EQ(Exchange(p, c.printer, frame->Bytes(), reply), 0u) << c.name;
      EXPECT_TRUE(RestIsZero(0)) << c.name;
      EXPECT_EQ(p.events, c.events) << c.name;
      EXPECT_EQ(p.openFiles, 0) << c.name;
      EXPECT_EQ(p.now.us, windows ? c.windowsUs : c.elapsedMs * 1000) << c.name << " " << windows;
      EXPECT_EQ(!fresh.Received().empty(), c.requestSent) << c.name;
    }
  }
}

TEST_F(UsbExchangeTest, ThePrinterIsGoneWhileItRestarts) {
  device.behaviour.restartDelayMs = 3000;
  const auto reset = RequestFrame::Write("power_reset", ValueKind::kCommand, {});
  const size_t n = Exchange(port, kSimPrinterName, reset->Bytes(), reply);
  EXPECT_EQ(Received(n), Hex("30 00 00"));
  EXPECT_FALSE(IsUsbPrinter(port, kSimPrinterName));
  EXPECT_EQ(Read("PRINT_MODE", ValueKind::kInteger), 0u);
  port.now += 3000;
  EXPECT_TRUE(IsUsbPrinter(port, kSimPrinterName));
  EXPECT_EQ(Read("PRINT_MODE", ValueKind::kInteger), 7u);
}

// A batch of exchanges: one dialog read, one save, one profile step.
class UsbBatchTest : public UsbExchangeTest {
 protected:
  int Opens() const { return static_cast<int>(std::count(port.events.begin(), port.events.end(), "open read")); }

  Utf8AnsiCodec codec;
  TUsbPrnCmd cmd{port, codec, kSimPrinterName};
};

TEST_F(UsbBatchTest, OneLookupAndOneOpeningCarryTheSameBytes) {
  ASSERT_EQ(testing::DialogRead(cmd), testing::kDialogReadExchanges);
  const std::vector<sim::ReceivedFrame> alone = device.Received();
  EXPECT_EQ(port.lookups, testing::kDialogReadExchanges);
  device.ClearReceived();
  port.lookups = 0;
  port.events.clear();
  port.now = {};
  {
    const TUsbPrnCmd::Batch batch(cmd);
    const TUsbPrnCmd::Batch inner(cmd);  // joins
    ASSERT_EQ(testing::DialogRead(cmd), testing::kDialogReadExchanges);
    EXPECT_EQ(port.openFiles, 2);
  }
  EXPECT_EQ(port.openFiles, 0);
  EXPECT_EQ(port.lookups, 1);
  EXPECT_EQ(Opens(), 1);
  ASSERT_EQ(device.Received().size(), alone.size());
  for (size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(device.Received()[i].raw, alone[i].raw) << i;
  // Only the first exchange waits to drain; the others poll after a whole reply.
  EXPECT_EQ(port.now, kDrainWaitMs);
  EXPECT_EQ(port.events.back(), "close write");
}

TEST_F(UsbBatchTest, APrinterUnpluggedAndPluggedBackBetweenBatches) {
  {
    const TUsbPrnCmd::Batch batch(cmd);
    EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  }
  port.Unplug();
  {
    // Each operation looks again, and fails at once.
    const TUsbPrnCmd::Batch batch(cmd);
    const uint64_t before = port.now;
    EXPECT_FALSE(cmd.ReadInt("PRINT_MODE"));
    EXPECT_FALSE(cmd.WriteInt("PRINT_MODE", 1));
    EXPECT_EQ(port.lookups, 3);
    EXPECT_EQ(port.now, before);
  }
  port.Replug("\\\\?\\usb#vid_ffff&pid_0001#sim0#2");  // into another socket
  port.lookups = 0;
  {
    const TUsbPrnCmd::Batch batch(cmd);
    EXPECT_TRUE(cmd.WriteInt("PRINT_MODE", 1));
    int32_t mode = 0;
    EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &mode));
    EXPECT_EQ(mode, 1);
  }
  EXPECT_EQ(port.lookups, 1);
}

TEST_F(UsbBatchTest, APrinterThatLeavesTheBusInsideABatch) {
  const TUsbPrnCmd::Batch batch(cmd);
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  // Back before the next exchange: its dead handles are replaced unasked.
  port.Unplug();
  port.Replug();
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  EXPECT_EQ(port.lookups, 2);
  // Still away: the exchange fails and sends nothing, and so does the next.
  port.Unplug();
  const size_t sent = device.Received().size();
  EXPECT_FALSE(cmd.ReadInt("PRINT_MODE"));
  EXPECT_FALSE(cmd.ReadInt("PRINT_MODE"));
  EXPECT_EQ(device.Received().size(), sent);
  port.Replug();
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  // A restart the batch itself asked for: the printer is gone until it is back.
  device.behaviour.restartDelayMs = 3000;
  EXPECT_TRUE(cmd.RunCommand("power_reset"));
  EXPECT_FALSE(cmd.ReadInt("PRINT_MODE"));
  port.now += 3000;
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  EXPECT_EQ(port.openFiles, 2);
}

// A device that sends bytes nobody asked for just before a request: in the
// middle of a batch, where the drain only polls, they are still thrown away,
// under every timing; and the next exchange drains with its wait again.
TEST_F(UsbBatchTest, UnaskedBytesBeforeARequestAreDrained) {
  for (const std::optional<testing::WindowsTiming> timing :
       {std::optional<testing::WindowsTiming>(), std::optional(testing::WindowsTiming{}),
        std::optional(testing::kWindowsFineTimer)}) {
    port.windows = timing;
    const TUsbPrnCmd::Batch batch(cmd);
    int32_t mode = -1;
    EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS", &mode));
    device.QueueStale(Hex("20 04 00 63 00 00 00"), port.now);
    device.QueueStale(Hex("30 00 00"), port.now);
    const int lookups = port.lookups;
    EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(port.lookups, lookups);
    const uint64_t before = port.now.us;
    EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &mode));
    EXPECT_EQ(port.lookups, lookups + 1);
    EXPECT_EQ(port.now.us - before, port.WaitUs(kDrainWaitMs) + (timing ? timing->lookupUs + 2 * timing->openUs : 0));
  }
}

// Stale bytes that trickle in a few milliseconds apart while the drain only
// polls: each one met starts the drain's wait again, so the later ones are
// thrown away too instead of being taken for the answer.
TEST_F(UsbBatchTest, StaleBytesArrivingApartAreAllDrained) {
  const struct {
    uint32_t gapMs;
    int count;
  } cases[] = {{1, 2}, {2, 2}, {4, 2}, {2, 4}, {4, 5}};
  for (const std::optional<testing::WindowsTiming> timing :
       {std::optional<testing::WindowsTiming>(), std::optional(testing::kWindowsFineTimer)}) {
    port.windows = timing;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.gapMs) + " ms x" + std::to_string(c.count) + (timing ? " windows" : ""));
      const TUsbPrnCmd::Batch batch(cmd);
      int32_t mode = -1;
      ASSERT_TRUE(cmd.ReadInt("PRINT_DARKNESS", &mode));
      device.QueueStale(Hex("30 00 00"), port.now);
      for (int i = 1; i < c.count; ++i) device.QueueStale(Hex("20 04 00 63 00 00 00"), port.now + i * c.gapMs);
      EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &mode));
      EXPECT_EQ(mode, 0);
      port.now += 100;
    }
  }
}

// An inner batch that ends before its outer one leaves the devices open for
// the outer one: the exchanges after it use the same lookup.
TEST_F(UsbBatchTest, AnInnerBatchEndingEarlyKeepsTheOneLookup) {
  const TUsbPrnCmd::Batch outer(cmd);
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  {
    const TUsbPrnCmd::Batch inner(cmd);
    EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS"));
  }
  EXPECT_EQ(port.openFiles, 2);
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  {
    const TUsbPrnCmd::Batch inner(cmd);
    EXPECT_TRUE(cmd.WriteInt("PRINT_MODE", 1));
  }
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE"));
  EXPECT_EQ(port.lookups, 1);
  EXPECT_EQ(Opens(), 1);
}

// The panel's window waits for each exchange on a thread of its own. Through
// a port that hands them to such a waiter, the dialog's read sends the same
// frames, every lookup and opening happens inside a wait, and one batch is
// still one lookup.
TEST_F(UsbBatchTest, AnAwaitingPortRunsEveryExchangeWholeThroughItsWaiter) {
  ASSERT_EQ(testing::DialogRead(cmd), testing::kDialogReadExchanges);
  const std::vector<sim::ReceivedFrame> direct = device.Received();
  device.ClearReceived();
  port.lookups = 0;

  // Notes each lookup and opening made outside the waiter.
  struct Spy final : UsbPrinterPort {
    UsbPrinterPort& inner;
    const bool& inside;
    int outside = 0;
    Spy(UsbPrinterPort& p, const bool& in) : inner(p), inside(in) {}
    std::string FindUsbDevicePath(std::string_view name) override {
      outside += !inside;
      return inner.FindUsbDevicePath(name);
    }
    std::unique_ptr<OverlappedFile> Open(const std::string& path, IoDirection direction) override {
      outside += !inside;
      return inner.Open(path, direction);
    }
  };
  bool inside = false;
  int waits = 0;
  Spy spy(port, inside);
  const std::thread::id window = std::this_thread::get_id();
  AwaitingPort awaiting(spy, [&](const std::function<void()>& exchange) {
    ++waits;
    std::thread aside([&] {
      EXPECT_NE(std::this_thread::get_id(), window);
      inside = true;
      exchange();
      inside = false;
    });
    aside.join();
  });
  TUsbPrnCmd awaited(awaiting, codec, kSimPrinterName);
  {
    const TUsbPrnCmd::Batch batch(awaited);
    ASSERT_EQ(testing::DialogRead(awaited), testing::kDialogReadExchanges);
  }
  EXPECT_EQ(waits, testing::kDialogReadExchanges);
  EXPECT_EQ(spy.outside, 0);
  EXPECT_EQ(port.lookups, 1);
  ASSERT_EQ(device.Received().size(), direct.size());
  for (size_t i = 0; i < direct.size(); ++i) EXPECT_EQ(device.Received()[i].raw, direct[i].raw) << i;
  // The presence check is one wait too.
  EXPECT_TRUE(IsUsbPrinter(awaiting, kSimPrinterName));
  EXPECT_EQ(waits, testing::kDialogReadExchanges + 1);
  EXPECT_EQ(spy.outside, 0);
}

// After a reply that did not end where its framing says, what is missing may
// still come: the next exchange looks again and drains with its wait.
TEST_F(UsbBatchTest, AnUnfinishedReplyEndsThePollingDrain) {
  ASSERT_TRUE(sim::ApplySetting(device.Registers(), "OEM_MODELNAME=" + std::string(300, 'M')));
  const TUsbPrnCmd::Batch batch(cmd);
  std::string text;
  EXPECT_TRUE(cmd.ReadText("OEM_MODELNAME", &text));  // cut at the buffer
  EXPECT_EQ(port.lookups, 1);
  int32_t mode = -1;
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &mode));
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(port.lookups, 2);
  EXPECT_EQ(port.now, 2 * kDrainWaitMs);
}

}  // namespace
}  // namespace pravik::usb
