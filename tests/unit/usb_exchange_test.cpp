#include "common/usb/usb_exchange.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "tests/support/usb_sim_port.h"
#include "common/usb/usb_frame.h"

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

TEST_F(UsbExchangeTest, ContinuationReadsUpToTheDeclaredLength) {
  ASSERT_TRUE(sim::ApplySetting(device.Registers(), "WIFI_CONFIG_SSID=" + std::string(100, 'S')));
  const std::string whole = Hex("20 65 00") + std::string(100, 'S') + '\0';
  struct Case {
    size_t partSize;
    uint32_t gapMs;
    size_t received;
    uint64_t elapsedMs;
  } const cases[] = {
      {0, 0, 104, kDrainWaitMs},
      {16, 100, 104, kDrainWaitMs + 6 * 100},
      {16, kIoWaitMs, 104, kDrainWaitMs + 6 * kIoWaitMs},
      {16, kIoWaitMs + 1, 16, kDrainWaitMs + kIoWaitMs},  // each further read waits at most 500 ms
      {2, 10, 2, kDrainWaitMs},                           // no length yet: the caller sees a failure
  };
  for (const Case& c : cases) {
    device.behaviour.partSize = c.partSize;
    device.behaviour.partGapMs = c.gapMs;
    const uint64_t start = port.now;
    const size_t n = Read("WIFI_CONFIG_SSID", ValueKind::kText);
    EXPECT_EQ(n, c.received) << c.partSize << "/" << c.gapMs;
    EXPECT_EQ(Received(n), whole.substr(0, n));
    EXPECT_TRUE(RestIsZero(n));
    EXPECT_EQ(port.now - start, c.elapsedMs) << c.partSize << "/" << c.gapMs;
    port.now += 10'000;  // what was left unread becomes stale for the next case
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
    bool requestSent;
    std::string_view printer = kSimPrinterName;
  } const cases[] = {
      {"another printer", [](SimUsbPort&) {}, {}, 0, false, "Pravik LX20 Label (Copy 1)"},
      {"opening for writing fails", [](SimUsbPort& p) { p.faults.openWriteFails = true; }, {}, 0, false},
      {"opening for reading fails", [](SimUsbPort& p) { p.faults.openReadFails = true; }, opensWriteOnly, 0, false},
      {"the read cannot start",
       [](SimUsbPort& p) { p.faults.readStartFails = true; },
       {"open write", "open read", "start read", "cancel read", "cancel write", "close read", "close write"},
       0,
       false},
      {"the write never ends", [](SimUsbPort& p) { p.faults.writeStalls = true; }, kOneExchange,
       kDrainWaitMs + kIoWaitMs, false},
      {"the write is short", [](SimUsbPort& p) { p.faults.writeShort = true; }, kOneExchange, kDrainWaitMs, false},
      {"the printer does not answer", [](SimUsbPort& p) { p.device().behaviour.mute = true; }, kOneExchange,
       kDrainWaitMs + kIoWaitMs, true},
  };
  for (const Case& c : cases) {
    sim::PrinterDevice fresh;
    SimUsbPort p(fresh, kSimPrinterName);
    c.setup(p);
    reply.fill(0x5A);
    const auto frame = RequestFrame::Read("PRINT_MODE", ValueKind::kInteger);
    EXPECT_EQ(Exchange(p, c.printer, frame->Bytes(), reply), 0u) << c.name;
    EXPECT_TRUE(RestIsZero(0)) << c.name;
    EXPECT_EQ(p.events, c.events) << c.name;
    EXPECT_EQ(p.openFiles, 0) << c.name;
    EXPECT_EQ(p.now, c.elapsedMs) << c.name;
    EXPECT_EQ(!fresh.Received().empty(), c.requestSent) << c.name;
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

}  // namespace
}  // namespace pravik::usb
