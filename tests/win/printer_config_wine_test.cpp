// The device configuration dialog with real windows and the channel's real
// overlapped I/O, against the printer simulator served on a named pipe in
// this process: the read fills the native controls, typing into a text edit
// stops where the register's frame is full in this system's code page, and a
// save brings the printer back with what was saved.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/caption_console.h"
#include "common/usb/usb_frame.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/unicode.h"
#include "common/win/window_runner_win.h"
#include "sim/printer/core/printer_device.h"
#include "sim/printer/win/pipe_server_win.h"
#include "tests/support/recording_console.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/pipe_usb_port.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "ui/win/win_platform.h"

namespace pravik::tunedeck {
namespace {

std::string UniquePipeName() {
  static int counter = 0;
  return "\\\\.\\pipe\\pravik-config-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

HWND Hwnd(ui::Control* c) { return reinterpret_cast<HWND>(c->GetPeer()->Handle()); }

std::string WindowText(ui::Control* c) {
  wchar_t text[512];
  return pravik::win::Narrow(std::wstring(text, static_cast<size_t>(GetWindowTextW(Hwnd(c), text, 512))));
}

class PrinterConfigWine : public ::testing::Test {
 protected:
  PrinterConfigWine()
      : path(UniquePipeName()),
        server(device, pravik::win::Widen(path)),
        port(params.PrinterName, path),
        captions(CaptionTable(), false, console, MissLines::FormNarrowComponentsWide) {
    device.behaviour.restartDelayMs = 300;
    serving = std::thread([this] { server.Serve(); });
    // The bound only matters when the server never comes.
    for (int i = 0; i < 1200 && !pipeReady; ++i) {
      pipeReady = WaitNamedPipeW(pravik::win::Widen(path).c_str(), 0);
      if (!pipeReady) Sleep(25);
    }
    app.CreateForm<ui::Form>();
    form = app.CreateForm<TfrmPrinterConfig>(params, port, codec, captions);
  }
  void SetUp() override { ASSERT_TRUE(pipeReady); }
  ~PrinterConfigWine() override {
    server.Stop();
    serving.join();
  }

  // Handles messages until the condition holds; false after 15 s without.
  bool PumpUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > 15000) return false;
      app.HandleMessage(50);
    }
    return true;
  }
  bool Ready() { return form->ButtonPowerReset->Enabled(); }

  ui::Application app{std::make_unique<ui::win::Win32Platform>()};
  StartupParams params;
  std::string path;
  sim::PrinterDevice device;
  sim::win::PipePrinterServer server;
  std::thread serving;
  bool pipeReady = false;
  testing::PipeUsbPort port;
  pravik::win::SystemAnsiCodec codec;
  testing::RecordingConsole console;
  CaptionEngine captions;
  TfrmPrinterConfig* form = nullptr;
};

TEST_F(PrinterConfigWine, ReadFillsTheNativeControls) {
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  EXPECT_EQ(console.opened, 0);
  EXPECT_TRUE(console.lines.empty());
  // All five pages now have their tabs.
  EXPECT_EQ(SendMessageW(Hwnd(form->PageControlPrint), TCM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageW(Hwnd(form->TrackBarDarkness), TBM_GETRANGEMIN, 0, 0), -8);
  EXPECT_EQ(SendMessageW(Hwnd(form->TrackBarDarkness), TBM_GETRANGEMAX, 0, 0), 8);
  EXPECT_TRUE(IsWindowEnabled(Hwnd(form->Button2)));
  EXPECT_EQ(WindowText(form->LabeledEditFirmwareVersion), "1.2.7");
  EXPECT_EQ(WindowText(form->LabeledEditWifiSSID), "PravikLab");
  for (ui::LabeledEdit* e :
       {form->LabeledEditBluetoothPassword, form->LabeledEditBluetoothBlePassword, form->LabeledEditWifiPassword}) {
    EXPECT_EQ(SendMessageW(Hwnd(e), EM_GETPASSWORDCHAR, 0, 0), '*') << e->Name();
  }
  EXPECT_EQ(SendMessageW(Hwnd(form->LabeledEditBluetoothName), EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(Hwnd(form->LabeledEditWifiIpAddress)));  // DHCP
}

TEST_F(PrinterConfigWine, TypingStopsAtTheFrameAndTheSaveComesBack) {
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  form->PageControlPrint->UserSelectPage(form->TabSheetBT);
  std::wstring typed = L"ble-";
  // é: two bytes in code page 936, one in 1252; a character the code page
  // lacks would be refused at the save instead (see the headless tests).
  for (int i = 0; i < 100; ++i) typed += L"\x00E9";
  SetWindowTextW(Hwnd(form->LabeledEditBluetoothBlePassword), typed.c_str());
  app.ProcessMessages();

  const std::string kept = WindowText(form->LabeledEditBluetoothBlePassword);
  const std::string all = pravik::win::Narrow(typed);
  const size_t limit = usb::MaxTextBytes("BLUETOOTH_PASSWORD_LE");
  EXPECT_EQ(kept, form->LabeledEditBluetoothBlePassword->Text());
  EXPECT_TRUE(all.starts_with(kept));
  EXPECT_LE(codec.ToAnsi(kept).size(), limit);
  EXPECT_GT(codec.ToAnsi(all.substr(0, kept.size() + 3)).size(), limit);

  SendMessageW(Hwnd(form->ButtonBtConfigSave), BM_CLICK, 0, 0);
  app.ProcessMessages();
  EXPECT_FALSE(Ready());
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  const std::string saved = server.WithDevice(
      [](sim::PrinterDevice& d, uint64_t) { return d.SavedRegisters().at("BLUETOOTH_PASSWORD_LE").value; });
  EXPECT_EQ(saved, codec.ToAnsi(kept));
  // Read back after the restart, as the code page keeps it.
  EXPECT_EQ(WindowText(form->LabeledEditBluetoothBlePassword), codec.FromAnsi(codec.ToAnsi(kept)));
}

// With real windows too, only the user's typing makes an unread register
// the user's: filling in the native edits and the DHCP box does not.
TEST_F(PrinterConfigWine, AnUnreadRegisterIsSavedOnlyOnceTyped) {
  server.WithDevice([](sim::PrinterDevice& d, uint64_t) {
    d.behaviour.failingReads = {"BLUETOOTH_NAME", "BLUETOOTH_PASSWORD", "LAN_CONFIG_IPADDRESS"};
    return 0;
  });
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  EXPECT_EQ(WindowText(form->LabeledEditBluetoothName), "");
  EXPECT_EQ(WindowText(form->LabeledEditLanIpAddress), "0.0.0.0");
  EXPECT_EQ(SendMessageW(Hwnd(form->CheckBoxLanIpDhcp), BM_GETCHECK, 0, 0), BST_CHECKED);

  auto saveAndWait = [&](ui::Button* save) {
    server.WithDevice([](sim::PrinterDevice& d, uint64_t) {
      d.ClearReceived();
      return 0;
    });
    SendMessageW(Hwnd(save), BM_CLICK, 0, 0);
    app.ProcessMessages();
    EXPECT_FALSE(Ready());
    EXPECT_TRUE(PumpUntil([&] { return Ready(); }));
    return server.WithDevice([](sim::PrinterDevice& d, uint64_t) { return d.WrittenNames(); });
  };
  auto saved = [&](const char* name) {
    return server.WithDevice([name](sim::PrinterDevice& d, uint64_t) { return d.SavedRegisters().at(name).value; });
  };

  form->PageControlPrint->UserSelectPage(form->TabSheetBT);
  SetWindowTextW(Hwnd(form->LabeledEditBluetoothPassword), L"9876");
  app.ProcessMessages();
  EXPECT_EQ(saveAndWait(form->ButtonBtConfigSave),
            (std::vector<std::string>{"BLUETOOTH_PASSWORD", "BLUETOOTH_NAME_LE", "BLUETOOTH_PASSWORD_LE",
                                      "bt_config_save", "power_reset", "beep"}));
  EXPECT_EQ(saved("BLUETOOTH_NAME"), "Pravik-LX20");
  EXPECT_EQ(saved("BLUETOOTH_PASSWORD"), "9876");

  form->PageControlPrint->UserSelectPage(form->TabSheetNet);
  EXPECT_EQ(saveAndWait(form->Button1), (std::vector<std::string>{"LAN_CONFIG_NETMASK", "LAN_CONFIG_GATEWAY",
                                                                  "reg_value_save", "power_reset", "beep"}));
  EXPECT_EQ(saved("LAN_CONFIG_IPADDRESS"), std::string("\xC0\x00\x02\x32", 4));
}

// A slow printer: the dialog's window, which the host window of the printing
// program depends on once the panel is embedded, answers another thread's
// WM_GETTEXT within 200 ms all the time, as the panel waits. Each answer
// 300 ms late: the read ends with what it shows at full speed. 900 ms late,
// past the exchange's 500 ms: every read fails and is tried again, and the
// window still answers.
TEST_F(PrinterConfigWine, ASlowPrinterNeverStopsTheWindowAnswering) {
  usb::AwaitingPort awaiting(port, pravik::win::AwaitAnswering);
  // Pumps until `done` or `limitMs`, asking the form's window for its text
  // from another thread every 50 ms; how many of the asks went unanswered.
  auto unansweredWhile = [&](TfrmPrinterConfig* form, const std::function<bool()>& done, DWORD limitMs) {
    const HWND window = Hwnd(form);
    std::atomic<bool> pumping{true};
    std::atomic<int> asked{0}, unanswered{0};
    std::thread host([&] {
      while (pumping) {
        wchar_t text[128];
        DWORD_PTR length = 0;
        const bool answered = SendMessageTimeoutW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text),
                                                  SMTO_NORMAL, 200, &length) != 0;
        // An ask still out when the pumping ended meets a thread that is
        // joining this one, not a window that stopped answering.
        if (!pumping) break;
        if (!answered) ++unanswered;
        ++asked;
        Sleep(50);
      }
    });
    const DWORD start = GetTickCount();
      while (!done() && GetTickCount() - start < limitMs) app.HandleMessage(50);
    pumping = false;
    host.join();
    EXPECT_GE(asked.load(), static_cast<int>((GetTickCount() - start) / 250)) << "the window was asked throughout";
    return unanswered.load();
  };

  server.WithDevice([](sim::PrinterDevice& d, uint64_t) {
    d.behaviour.latencyMs = 300;
    return 0;
  });
  auto* slow = app.CreateForm<TfrmPrinterConfig>(params, awaiting, codec, captions);
  slow->Show();
  const DWORD start = GetTickCount();
  EXPECT_EQ(unansweredWhile(slow, [&] { return slow->ButtonPowerReset->Enabled(); }, 60000), 0);
  ASSERT_TRUE(slow->ButtonPowerReset->Enabled()) << "the read never ended";
  EXPECT_GE(GetTickCount() - start, 25u * 300u) << "25 exchanges of 300 ms";
  EXPECT_EQ(WindowText(slow->LabeledEditFirmwareVersion), "1.2.7");
  EXPECT_EQ(WindowText(slow->LabeledEditWifiSSID), "PravikLab");
  slow->Close();

  server.WithDevice([](sim::PrinterDevice& d, uint64_t) {
    d.behaviour.latencyMs = 900;
    return 0;
  });
  auto* late = app.CreateForm<TfrmPrinterConfig>(params, awaiting, codec, captions);
  late->Show();
  EXPECT_EQ(unansweredWhile(late, [] { return false; }, 3000), 0);
  EXPECT_FALSE(late->ButtonPowerReset->Enabled()) << "no read can end";
  late->Close();
}

// Keys alone, sent through the system: every page by Ctrl+Tab, a field
// changed and saved, the focus back where it was once the save's restart
// lets go, and the restart's question answered.
TEST_F(PrinterConfigWine, KeyboardAloneVisitsEveryPageAndSaves) {
  if (!testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  form->Show();
  SetForegroundWindow(Hwnd(form));
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  auto focus = [&] { return testing::FocusOf(Hwnd(form)); };
  auto type = [&](WORD key, std::initializer_list<WORD> modifiers = {}) {
    testing::SendKey(key, modifiers);
    for (int i = 0; i < 10; ++i) {
      app.HandleMessage(10);
    }
  };
  auto tabTo = [&](ui::Control* target) {
    for (int i = 0; i < 40 && focus() != Hwnd(target); ++i) type(VK_TAB);
    return focus() == Hwnd(target);
  };
  // The dialog opens on its page tabs.
  EXPECT_EQ(focus(), Hwnd(form->PageControlPrint));
  const std::vector<ui::TabSheet*> pages{form->TabSheetBT, form->TabSheetNet, form->TabSheetWifi,
                                         form->TabSheetFirmware, form->TabSheetPrint};
  for (ui::TabSheet* page : pages) {
    type(VK_TAB, {VK_CONTROL});
    EXPECT_EQ(form->PageControlPrint->ActivePage(), page);
    EXPECT_TRUE(IsWindowVisible(Hwnd(page)));
  }
  type(VK_TAB, {VK_CONTROL});
  ASSERT_EQ(form->PageControlPrint->ActivePage(), form->TabSheetBT);

  ASSERT_TRUE(tabTo(form->LabeledEditBluetoothName));
  type('A', {VK_CONTROL});
  testing::SendText(L"KB-1");
  ASSERT_TRUE(PumpUntil([&] { return form->LabeledEditBluetoothName->Text() == "KB-1"; }))
      << form->LabeledEditBluetoothName->Text();
  ASSERT_TRUE(tabTo(form->ButtonBtConfigSave));
  type(VK_SPACE);
  EXPECT_FALSE(Ready());
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  EXPECT_EQ(server.WithDevice(
                [](sim::PrinterDevice& d, uint64_t) { return d.SavedRegisters().at("BLUETOOTH_NAME").value; }),
            "KB-1");
  // The save held the dialog, the button too: the focus is back on it.
  EXPECT_TRUE(PumpUntil([&] { return focus() == Hwnd(form->ButtonBtConfigSave); }));

  // Restart: its question is answered No by Esc, Yes by Enter after Left.
  ASSERT_TRUE(tabTo(form->ButtonPowerReset));
  for (bool yes : {false, true}) {
    server.WithDevice([](sim::PrinterDevice& d, uint64_t) {
      d.ClearReceived();
      return 0;
    });
    // The box runs its own loop inside the click: the keys go in before.
    if (yes) {
      testing::SendKey(VK_SPACE);
      testing::SendKey(VK_LEFT);
      testing::SendKey(VK_RETURN);
    } else {
      testing::SendKey(VK_SPACE);
      testing::SendKey(VK_ESCAPE);
    }
    for (int i = 0; i < 30; ++i) app.HandleMessage(10);
    const std::vector<std::string> written =
        server.WithDevice([](sim::PrinterDevice& d, uint64_t) { return d.WrittenNames(); });
    const bool restarted = std::find(written.begin(), written.end(), "power_reset") != written.end();
    EXPECT_EQ(restarted, yes) << (yes ? "Enter on Yes" : "Esc");
    ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  }
}

}  // namespace
}  // namespace pravik::tunedeck
