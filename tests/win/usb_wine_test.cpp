// The USB channel's real overlapped I/O, opened by path, against the printer
// simulator serving a named pipe; and the device lookup on a machine that
// has no USB printer.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "common/usb/usb_exchange.h"
#include "common/usb/usb_lookup.h"
#include "common/usb/usb_prn_cmd.h"
#include "common/usb/win/device_set_win.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "sim/printer/win/pipe_server_win.h"
#include "tests/support/win/child_process.h"
#include "tests/support/win/pipe_usb_port.h"

namespace pravik::usb {
namespace {

constexpr const char* kPrinter = "Pravik LX20 Label";
using pravik::testing::PipeUsbPort;

std::wstring ProgramFolder() { return pravik::win::Widen(pravik::win::ProgramFolder()); }

std::string UniquePipeName() {
  static int counter = 0;
  return "pravik-usb-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// The handles this process holds, from the system's handle table; Wine's
// GetProcessHandleCount always reads 0.
size_t OwnHandleCount() {
  struct Entry {
    PVOID object;
    ULONG_PTR process;
    ULONG_PTR handle;
    ULONG access;
    USHORT creatorBackTrace;
    USHORT type;
    ULONG attributes;
    ULONG reserved;
  };
  struct Table {
    ULONG_PTR count;
    ULONG_PTR reserved;
    Entry entries[1];
  };
  constexpr auto kExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);
  constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
  std::vector<char> buffer(1 << 20);
  NTSTATUS status;
  while ((status = NtQuerySystemInformation(kExtendedHandleInformation, buffer.data(),
                                            static_cast<ULONG>(buffer.size()), nullptr)) == kLengthMismatch) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return 0;
  const auto* table = reinterpret_cast<const Table*>(buffer.data());
  const ULONG_PTR self = GetCurrentProcessId();
  return static_cast<size_t>(
      std::count_if(table->entries, table->entries + table->count, [&](const Entry& e) { return e.process == self; }));
}

// A pipe exists once its server has created it; waiting on it needs it to
// exist. The bound only matters when the server never comes.
bool WaitForPipe(const std::string& path) {
  for (int i = 0; i < 1200; ++i) {
    if (WaitNamedPipeW(pravik::win::Widen(path).c_str(), 0)) return true;
    Sleep(25);
  }
  return false;
}

// A simulated printer served on its own thread for the length of a test.
class ServedPrinter {
 public:
  explicit ServedPrinter(sim::RegisterTable table = sim::FullModel())
      : path_("\\\\.\\pipe\\" + UniquePipeName()),
        device_(std::move(table)),
        server_(device_, pravik::win::Widen(path_)) {
    thread_ = std::thread([this] { server_.Serve(); });
    ready_ = WaitForPipe(path_);
  }
  ~ServedPrinter() {
    server_.Stop();
    thread_.join();
  }

  const std::string& path() const { return path_; }
  bool ready() const { return ready_; }
  template <typename F>
  auto WithDevice(F f) {
    return server_.WithDevice([&](sim::PrinterDevice& d, uint64_t) { return f(d); });
  }

 private:
  std::string path_;
  sim::PrinterDevice device_;
  sim::win::PipePrinterServer server_;
  std::thread thread_;
  bool ready_ = false;
};

// printer_sim.exe serving a pipe, ended when the test is done with it.
class PrinterSimProcess {
 public:
  explicit PrinterSimProcess(const std::wstring& args) : pipe_(UniquePipeName()) {
    const std::wstring exe = ProgramFolder() + L"printer_sim.exe";
    std::wstring commandLine = L"\"" + exe + L"\" --pipe " + pravik::win::Widen(pipe_) + L" " + args;
    process_ = testing::StartChild(exe, commandLine);
    if (!process_) return;
    started_ = WaitForPipe(path());
  }
  ~PrinterSimProcess() {
    if (!process_) return;
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), 5000);
  }
  PrinterSimProcess(const PrinterSimProcess&) = delete;
  PrinterSimProcess& operator=(const PrinterSimProcess&) = delete;

  // Running, and serving its pipe.
  bool started() const { return started_; }
  std::string path() const { return "\\\\.\\pipe\\" + pipe_; }

 private:
  std::string pipe_;
  pravik::win::ScopedProcess process_;
  bool started_ = false;
};

std::string ReadFileText(const std::wstring& path) {
  std::string text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
  }
  return text;
}

class UsbOverPipe : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(printer.ready()); }

  ServedPrinter printer;
  PipeUsbPort port{kPrinter, printer.path()};
  pravik::win::SystemAnsiCodec codec;
  TUsbPrnCmd cmd{port, codec, kPrinter};
};

TEST_F(UsbOverPipe, RegistersAndCommands) {
  int32_t value = 0;
  EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS_SIZE", &value));
  EXPECT_EQ(value, 16);
  EXPECT_TRUE(cmd.WriteInt("PRINT_DARKNESS", -3));
  EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS", &value));
  EXPECT_EQ(value, -3);
  std::string text;
  EXPECT_TRUE(cmd.ReadText("VERSION", &text));
  EXPECT_EQ(text, "1.2");
  uint8_t mask[4] = {};
  EXPECT_TRUE(cmd.ReadBytes("LAN_CONFIG_NETMASK", mask));
  EXPECT_EQ(std::vector<uint8_t>(mask, mask + 4), (std::vector<uint8_t>{255, 255, 255, 0}));
  EXPECT_TRUE(cmd.RunCommand("beep"));
  EXPECT_FALSE(cmd.RunCommand("no_such_command"));

  // Byte for byte through the pipe, as the frame builder made it.
  const auto beep = RequestFrame::Write("beep", ValueKind::kCommand, {});
  const std::string sent = printer.WithDevice([](sim::PrinterDevice& d) { return d.Received().at(5).raw; });
  EXPECT_EQ(sent, std::string(beep->Bytes().begin(), beep->Bytes().end()));
}

TEST_F(UsbOverPipe, TextsTravelInTheAnsiCodePage) {
  // A name this machine's code page can hold: Chinese in 936, Latin in 1252.
  const std::string name = GetACP() == 936 ? "\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA" : "Caf\xC3\xA9 Printer";
  ASSERT_TRUE(cmd.WriteText("BLUETOOTH_NAME", name));
  const std::string stored =
      printer.WithDevice([](sim::PrinterDevice& d) { return d.Registers().at("BLUETOOTH_NAME").value; });
  EXPECT_EQ(stored, pravik::win::WideToAnsi(pravik::win::Widen(name)));
  EXPECT_NE(stored, name);
  std::string back;
  ASSERT_TRUE(cmd.ReadText("BLUETOOTH_NAME", &back));
  EXPECT_EQ(back, name);
}

TEST_F(UsbOverPipe, AReplyInPartsIsJoined) {
  const std::string ssid(100, 'S');
  printer.WithDevice([&](sim::PrinterDevice& d) {
    sim::ApplySetting(d.Registers(), "WIFI_CONFIG_SSID=" + ssid);
    d.behaviour.partSize = 16;
    d.behaviour.partGapMs = 40;
    return 0;
  });
  std::string text;
  EXPECT_TRUE(cmd.ReadText("WIFI_CONFIG_SSID", &text));
  EXPECT_EQ(text, ssid);
}

TEST_F(UsbOverPipe, MissingRepliesFailOrEndShort) {
  printer.WithDevice([](sim::PrinterDevice& d) {
    d.ScriptReply("");  // no answer
    d.ScriptReply(
        std::string("\x20\x10\x00"
                    "AB",
                    5));  // announces more than it sends
    return 0;
  });
  int32_t value = 9;
  EXPECT_FALSE(cmd.ReadInt("PRINT_MODE", &value));
  EXPECT_EQ(value, 0);
  // A reply cut short is a failed read, with no half text.
  std::string text = "old";
  EXPECT_FALSE(cmd.ReadText("VERSION", &text));
  EXPECT_EQ(text, "");

  PipeUsbPort nowhere(kPrinter, "\\\\.\\pipe\\" + UniquePipeName());
  EXPECT_TRUE(IsUsbPrinter(nowhere, kPrinter));
  EXPECT_FALSE(TUsbPrnCmd(nowhere, codec, kPrinter).ReadInt("PRINT_MODE"));
}

TEST_F(UsbOverPipe, GoneWhileRestartingThenBack) {
  printer.WithDevice([](sim::PrinterDevice& d) { return d.behaviour.restartDelayMs = 300; });
  ASSERT_TRUE(cmd.WriteInt("PRINT_MODE", 2));
  ASSERT_TRUE(cmd.RunSavingCommand("reg_value_save"));
  ASSERT_TRUE(cmd.RunCommand("power_reset"));
  EXPECT_FALSE(cmd.ReadInt("PRINT_MODE"));
  int32_t mode = 0;
  bool back = false;
  for (int attempt = 0; attempt < 100 && !back; ++attempt) {
    back = cmd.ReadInt("PRINT_MODE", &mode);
    if (!back) Sleep(50);
  }
  EXPECT_TRUE(back);
  EXPECT_EQ(mode, 2);
}

TEST(UsbOverPipeProgram, EveryHandleIsClosed) {
  // Out of process, so that only the channel's own handles are counted.
  // Replies stop after their first part: every read reply ends short with
  // a read still in flight, to be cancelled.
  PrinterSimProcess slow(L"--chunk 3 --cut");
  PrinterSimProcess mute(L"--mute");
  ASSERT_TRUE(slow.started() && mute.started());
  pravik::win::SystemAnsiCodec codec;
  PipeUsbPort slowPort(kPrinter, slow.path()), mutePort(kPrinter, mute.path()),
      nowhere(kPrinter, "\\\\.\\pipe\\" + UniquePipeName());
  TUsbPrnCmd slowCmd(slowPort, codec, kPrinter), muteCmd(mutePort, codec, kPrinter), noneCmd(nowhere, codec, kPrinter);
  ASSERT_TRUE(slowCmd.RunCommand("beep"));  // the runtime's own first-use handles

  const size_t before = OwnHandleCount();
  ASSERT_GT(before, 0u);
  EXPECT_TRUE(slowCmd.WriteInt("PRINT_MODE", 1));
  std::string text;
  EXPECT_FALSE(slowCmd.ReadText("VERSION", &text));  // only the header came in time
  EXPECT_EQ(text, "");
  EXPECT_FALSE(muteCmd.ReadInt("PRINT_MODE"));
  EXPECT_FALSE(noneCmd.RunCommand("beep"));
  EXPECT_EQ(OwnHandleCount(), before);
}

TEST(UsbOverPipeProgram, ServesAModelFromItsCommandLine) {
  const std::wstring log = ProgramFolder() + pravik::win::Widen(UniquePipeName()) + L".log";
  // The simulator appends: a run killed with the same process id left its lines.
  DeleteFileW(log.c_str());
  {
    PrinterSimProcess printer(L"--model basic --set PRINT_MODE=3 --set PRINT_DARKNESS_SIZE=15 --log \"" + log + L"\"");
    ASSERT_TRUE(printer.started());
    PipeUsbPort port(kPrinter, printer.path());
    pravik::win::SystemAnsiCodec codec;
    TUsbPrnCmd cmd(port, codec, kPrinter);
    int32_t value = -1;
    EXPECT_TRUE(cmd.ReadInt("BT_ENABLED", &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS_SIZE", &value));
    EXPECT_EQ(value, 15);
    EXPECT_FALSE(cmd.ReadText("BLUETOOTH_NAME"));
    EXPECT_FALSE(cmd.WriteText("WIFI_CONFIG_PASSWORD", "x"));
    EXPECT_TRUE(cmd.WriteInt("PRINT_DARKNESS", 2));
  }
  const std::string lines = ReadFileText(log);
  DeleteFileW(log.c_str());
  EXPECT_EQ(lines,
            "read int BT_ENABLED\nread int PRINT_MODE\nread int PRINT_DARKNESS_SIZE\nread text BLUETOOTH_NAME\n"
            "write text WIFI_CONFIG_PASSWORD <2 bytes>\nwrite int PRINT_DARKNESS 2\n");
}

TEST(UsbOverPipeProgram, RefusesTheReadsItIsToldToFail) {
  PrinterSimProcess printer(L"--fail-read PRINT_DARKNESS --fail-read LAN_CONFIG_IPADDRESS");
  ASSERT_TRUE(printer.started());
  PipeUsbPort port(kPrinter, printer.path());
  pravik::win::SystemAnsiCodec codec;
  TUsbPrnCmd cmd(port, codec, kPrinter);
  int32_t value = -1;
  EXPECT_FALSE(cmd.ReadInt("PRINT_DARKNESS", &value));
  uint8_t address[4] = {9, 9, 9, 9};
  EXPECT_FALSE(cmd.ReadBytes("LAN_CONFIG_IPADDRESS", address));
  EXPECT_TRUE(cmd.ReadBytes("LAN_CONFIG_NETMASK", address));
  EXPECT_EQ(address[0], 255);
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &value));
  EXPECT_EQ(value, 0);
  // Only the reads: the register still takes a write.
  EXPECT_TRUE(cmd.WriteInt("PRINT_DARKNESS", 4));
  EXPECT_FALSE(cmd.ReadInt("PRINT_DARKNESS", &value));
}

// Wine has no USB devices: the lookup must come back empty, not fail.
// A device played by a pipe whose only instance is taken for a moment: the
// opening waits for the instance to listen again rather than failing.
TEST(UsbOverPipeProgram, AnOpeningWaitsForABusyPipe) {
  const std::wstring path = pravik::win::Widen("\\\\.\\pipe\\" + UniquePipeName());
  const pravik::win::ScopedFile server(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                                        PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr));
  ASSERT_TRUE(server);
  const pravik::win::ScopedFile first(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(first);
  ASSERT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));

  // 100 ms on, the first client is let go and the instance listens again.
  const pravik::win::ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  OVERLAPPED listening{};
  listening.hEvent = event.get();
  std::thread release([&] {
    Sleep(100);
    DisconnectNamedPipe(server.get());
    ConnectNamedPipe(server.get(), &listening);
  });
  const auto opened = win::OpenOverlappedFile(pravik::win::Narrow(path), IoDirection::kWrite);
  release.join();
  EXPECT_NE(opened, nullptr);
  DWORD n = 0;
  if (!opened && CancelIoEx(server.get(), &listening)) GetOverlappedResult(server.get(), &listening, &n, TRUE);
}

TEST(UsbLookupOnWine, FindsNothingAndSaysSo) {
  win::UsbPrinterPortWin port;
  pravik::win::SystemAnsiCodec codec;
  const std::string noPnP = "Pravik no PnP " + UniquePipeName();
  EXPECT_EQ(win::FindUsbDevicePath(noPnP), "");

  // A printer installed by Plug and Play: its container is read, the USB
  // device set is searched, and nothing matches.
  const std::string pnp = "Pravik PnP " + UniquePipeName();
  const std::wstring key = pravik::win::Widen(PnPDataKeyPath(pnp));
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr),
            ERROR_SUCCESS);
  const BYTE container[16] = {0x10, 0xBF, 0xDC, 0xA5, 0x30, 0x65, 0xD2, 0x11,
                              0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED};
  RegSetValueExW(raw, L"DeviceContainerId", 0, REG_BINARY, container, sizeof container);
  RegCloseKey(raw);
  EXPECT_EQ(win::FindUsbDevicePath(pnp), "");
  EXPECT_FALSE(IsUsbPrinter(port, pnp));
  int32_t value = 7;
  EXPECT_FALSE(TUsbPrnCmd(port, codec, pnp).ReadInt("PRINT_MODE", &value));
  EXPECT_EQ(value, 0);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.substr(0, key.rfind(L'\\')).c_str());
}

// The device-set reads on the device interfaces Wine does have (its HID
// devices): the interface detail comes back with this build's header size.
TEST(UsbLookupOnWine, DeviceSetReadsWorkOnPresentInterfaces) {
  constexpr GUID kHidInterface = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  pravik::win::ScopedDeviceSet set(
      SetupDiGetClassDevsW(&kHidInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  ASSERT_TRUE(set);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  int devices = 0;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set.get(), i, &device); ++i, ++devices) {
    const std::optional<std::string> instance = win::InstanceId(set.get(), device);
    ASSERT_TRUE(instance);
    const std::optional<std::string> hardwareIds = win::StringProperty(set.get(), device, SPDRP_HARDWAREID);
    ASSERT_TRUE(hardwareIds);
    EXPECT_EQ(hardwareIds->rfind("HID\\", 0), 0u) << *hardwareIds;
    EXPECT_FALSE(IsUsbPrinterClass(*hardwareIds));
    // The device's own interface: its path spells the instance ID.
    std::string spelled = AsciiLower(*instance);
    std::replace(spelled.begin(), spelled.end(), '\\', '#');
    const std::string path = win::InterfacePath(set.get(), device, kHidInterface);
    EXPECT_EQ(path.rfind("\\\\?\\", 0), 0u) << path;
    EXPECT_NE(AsciiLower(path).find(spelled), std::string::npos) << path << " " << *instance;
  }
  EXPECT_GT(devices, 0);
}

}  // namespace
}  // namespace pravik::usb
