// The device dialog's profile buttons with real windows: the system's save
// and open dialogs and message boxes, answered from another thread as a user
// would, against the printer simulator served on a named pipe.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/caption_console.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/unicode.h"
#include "sim/printer/core/printer_device.h"
#include "sim/printer/win/pipe_server_win.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "ui/win/win_platform.h"

namespace pravik::tunedeck {
namespace {

// Presses the configuration form's save and load profile buttons and answers the real dialogs they
// open, with a simulated printer behind a named pipe. The fixture serves the simulator on one
// thread and builds the form on the test's own; a second helper thread finds each dialog by its
// window class and posts the next scripted answer. The test saves a profile, changes one value in
// the file and loads it again. It then checks the dialog texts, the register the simulator saved
// and the native track bar.
class PipePort final : public usb::UsbPrinterPort {
 public:
  PipePort(std::string printerName, std::string path) : printerName_(std::move(printerName)), path_(std::move(path)) {}
  std::string FindUsbDevicePath(std::string_view printerName) override {
    return printerName == printerName_ ? path_ : std::string();
  }
  std::unique_ptr<usb::OverlappedFile> Open(const std::string& path, usb::IoDirection direction) override {
    return usb::win::OpenOverlappedFile(path, direction);
  }

 private:
  std::string printerName_, path_;
};

class NullConsole : public DebugConsole {
 public:
  void Open() override {}
  void PrintNarrow(std::string_view) override {}
  void PrintWide(std::string_view) override {}
};

struct Found {
  DWORD thread;
  HWND dialog = nullptr;
};

// Returning FALSE ends the enumeration, so the first visible dialog is the one kept. A class name
// too long for the buffer is cut to 15 characters and cannot equal the six of the dialog class.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
  auto* found = reinterpret_cast<Found*>(param);
  wchar_t cls[16];
  GetClassNameW(hwnd, cls, 16);
  if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd)) found->dialog = hwnd;
  return found->dialog == nullptr;
}

// Plays the user at the system's dialogs of one thread: each dialog that
// comes up gets the next answer (IDOK, IDYES, IDNO). A message box is
// recorded by its text, a file dialog as "<file>".
class DialogAnswerer {
 public:
  DialogAnswerer(DWORD thread, std::vector<int> answers) : answers_(std::move(answers)) {
    worker_ = std::thread([this, thread] {
      std::set<HWND> answered;
      size_t next = 0;
      while (!stop_ && next < answers_.size()) {
        Found found{thread};
        EnumThreadWindows(thread, FindDialog, reinterpret_cast<LPARAM>(&found));
        // An answered dialog can still be visible at the next look 50 ms later; without the set it
        // would use up the answer meant for the one after it.
        if (found.dialog && !answered.contains(found.dialog)) {
          wchar_t text[2048] = L"";
          GetDlgItemTextW(found.dialog, 0xFFFF, text, 2048);  // a message box's text
          {
            // Recorded before the answer is posted: once a dialog has closed on its answer, Seen()
            // already holds its text, and the save test reads it right after the click.
            std::lock_guard lock(mutex_);
            seen_.push_back(text[0] ? pravik::win::Narrow(text) : "<file>");
          }
          answered.insert(found.dialog);
          // Posted rather than sent, so this thread does not wait while the dialog acts on it. The
          // value is the button's identifier with a zero high word, as a real button click gives.
          PostMessageW(found.dialog, WM_COMMAND, answers_[next++], 0);
        }
        Sleep(50);
      }
    });
  }
  ~DialogAnswerer() {
    // Must come before the join: with answers left over and no dialog coming, the loop would
    // otherwise never end.
    stop_ = true;
    worker_.join();
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::vector<int> answers_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::vector<std::string> seen_;
  std::thread worker_;
};

// Binary mode keeps the line ends as written, which the searches for "\n" rely on. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProfileButtonsWine : public ::testing::Test {
 protected:
  ProfileButtonsWine()
      : path("\\\\.\\pipe\\pravik-profile-" + std::to_string(GetCurrentProcessId())),
        server(device, pravik::win::Widen(path)),
        port(params.PrinterName, path),
        captions(CaptionTable(), true, console, MissLines::FormNarrowComponentsWide) {
    params.UseEnglish = true;
    device.behaviour.restartDelayMs = 300;
    serving = std::thread([this] { server.Serve(); });
    // WaitNamedPipeW returns at once while no pipe of that name exists, so the wait is this loop:
    // 1200 tries 25 ms apart, about 30 s.
    for (int i = 0; i < 1200 && !pipeReady; ++i) {
      pipeReady = WaitNamedPipeW(pravik::win::Widen(path).c_str(), 0);
      if (!pipeReady) Sleep(25);
    }
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    file = std::wstring(dir) + L"pravik-profile-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    app.CreateForm<ui::Form>();
    form = app.CreateForm<TfrmPrinterConfig>(params, port, codec, captions);
  }
  // A fatal assertion cannot be used in a constructor; here its failure also skips the test body.
  void SetUp() override { ASSERT_TRUE(pipeReady); }
  ~ProfileButtonsWine() override {
    DeleteFileW(file.c_str());
    // Serve() has to return before the join can, and the thread must be joined before its member
    // is destroyed.
    server.Stop();
    serving.join();
  }

  bool PumpUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
      // gives 0x200, 512 ms.
      if (GetTickCount() - start > 15000) return false;
      app.HandleMessage(50);
    }
    return true;
  }
  bool Ready() { return form->ButtonPowerReset->Enabled(); }
  // SendMessageW returns only when the click's handler has, so dialogs opened there run inside
  // this call and need another thread to answer them.
  void Click(ui::Button* button) { SendMessageW(reinterpret_cast<HWND>(button->GetPeer()->Handle()), BM_CLICK, 0, 0); }
  // T cannot be deduced from a lambda, so callers name it, as in Saved<int32_t>.
  template <typename T>
  T Saved(std::function<T(const sim::RegisterTable&)> get) {
    return server.WithDevice([&](sim::PrinterDevice& d, uint64_t) { return get(d.SavedRegisters()); });
  }

  ui::Application app{std::make_unique<ui::win::Win32Platform>()};
  StartupParams params;
  std::string path;
  sim::PrinterDevice device;
  sim::win::PipePrinterServer server;
  std::thread serving;
  bool pipeReady = false;
  PipePort port;
  pravik::win::SystemAnsiCodec codec;
  NullConsole console;
  CaptionEngine captions;
  TfrmPrinterConfig* form = nullptr;
  std::wstring file;
};

TEST_F(ProfileButtonsWine, SaveThenLoadThroughTheSystemsDialogs) {
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
  form->PageControlPrint->UserSelectPage(form->TabSheetFirmware);
  EXPECT_TRUE(IsWindowEnabled(reinterpret_cast<HWND>(form->ButtonSaveProfile->GetPeer()->Handle())));

  form->SaveDialogProfile->SetFileName(pravik::win::Narrow(file));
  {
    DialogAnswerer user(GetCurrentThreadId(), {IDOK, IDNO});  // the file, then no passwords
    Click(form->ButtonSaveProfile);
    const std::vector<std::string> seen = user.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "<file>");
    EXPECT_NE(seen[1].find("passwords"), std::string::npos) << seen[1];
  }
  std::string profile = ReadAll(file);
  // The newlines on both sides pin the whole line. It is an ASSERT because the replace below would
  // throw if the text were not found.
  ASSERT_NE(profile.find("\nPRINT_DARKNESS=0\n"), std::string::npos) << profile;
  EXPECT_EQ(profile.find("PASSWORD"), std::string::npos);

  profile.replace(profile.find("PRINT_DARKNESS=0"), 16, "PRINT_DARKNESS=4");
  // The temporary stream closes at the end of this statement, so the edited file is complete
  // before the load dialog opens.
  std::ofstream(std::filesystem::path(file), std::ios::binary) << profile;
  form->OpenDialogProfile->SetFileName(pravik::win::Narrow(file));
  {
    DialogAnswerer user(GetCurrentThreadId(), {IDOK, IDYES, IDOK});
    Click(form->ButtonLoadProfile);
    EXPECT_FALSE(Ready());  // waiting for the restart
    // The third box comes up only while messages are pumped here, after the click has returned.
    ASSERT_TRUE(PumpUntil([&] { return user.Seen().size() == 3; }));
    const std::vector<std::string> seen = user.Seen();
    EXPECT_EQ(seen[0], "<file>");
    EXPECT_NE(seen[1].find("\n\nPRINT_DARKNESS: 0 -> 4\n\n"), std::string::npos) << seen[1];
    EXPECT_EQ(seen[2], "Profile loaded: 1 changes written and read back.");
  }
  EXPECT_TRUE(Ready());
  EXPECT_EQ(Saved<int32_t>([](const sim::RegisterTable& t) { return t.at("PRINT_DARKNESS").AsInteger(); }), 4);
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(form->TrackBarDarkness->GetPeer()->Handle()), TBM_GETPOS, 0, 0), 4);
}

}  // namespace
}  // namespace pravik::tunedeck
