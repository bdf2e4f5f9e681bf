// The device dialog's "Save profile..." and "Load profile..." on the headless
// platform against the printer simulator: files, the questions asked, the
// change list shown, what reaches the printer and the check after the restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/caption_console.h"
#include "common/usb/printer_profile.h"
#include "sim/printer/core/printer_device.h"
#include "tests/support/usb_sim_port.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "ui/headless.h"

namespace pravik::tunedeck {
namespace {

// Drives the dialog's two profile buttons as a user would, with the simulated printer behind a
// fake USB port. A test queues the file names and box answers, clicks, then looks at the boxes
// shown, the files on disk and the names the printer was asked to write. Answers have to be queued
// before the click, because the click runs the whole conversation. A load ends in a printer
// restart, so its outcome appears only after Advance has moved the clocks past it.
class SilentConsole : public DebugConsole {
 public:
  void Open() override { ++opened; }
  void PrintNarrow(std::string_view) override {}
  void PrintWide(std::string_view) override {}
  int opened = 0;
};

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// dialog opens it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ProfileButtonsTest : public ::testing::TestWithParam<bool> {
 protected:
  ProfileButtonsTest() : captions(CaptionTable(), GetParam(), console, MissLines::FormNarrowComponentsWide) {
    params.UseEnglish = GetParam();
    app.CreateForm<ui::Form>();
    device.behaviour.restartDelayMs = 2500;
    folder = std::filesystem::temp_directory_path() /
             ("pravik-profile-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterised test's name holds a slash, as in ".../English", so the path gains two levels
    // and create_directory would not be enough.
    std::filesystem::create_directories(folder);
  }
  ~ProfileButtonsTest() override { std::filesystem::remove_all(folder); }

  ui::HeadlessPlatform& Platform() { return static_cast<ui::HeadlessPlatform&>(app.GetPlatform()); }
  // Moves the printer's clock before the dialog's, so a timer never finds the simulator behind.
  // Time goes in steps of 10 ms and rounds up: 95 runs as 100.
  void Advance(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += 10) {
      port.now += 10;
      Platform().AdvanceClock(10);
    }
  }
  // Returns the dialog unlocked on the firmware page. The 100 ms let the first read finish, and
  // clearing afterwards drops its traffic, including the beep, so WrittenNames starts with what
  // the test itself causes.
  TfrmPrinterConfig& Ready() {
    form = app.CreateForm<TfrmPrinterConfig>(params, port, codec, captions);
    form->Show();
    Advance(100);
    form->PageControlPrint->UserSelectPage(form->TabSheetFirmware);
    device.ClearReceived();
    return *form;
  }
  std::string PathText(const char* name) const { return (folder / name).string(); }
  std::string LastBox() { return Platform().boxes.empty() ? "<none>" : Platform().boxes.back().text; }
  // Reads the printer directly instead of through the dialog, giving an independent text to
  // compare saved files with.
  std::string Export(bool withSecrets) {
    usb::TUsbPrnCmd cmd(port, codec, params.PrinterName);
    usb::PrinterSnapshot snapshot;
    EXPECT_EQ(usb::ReadPrinter(cmd, snapshot), std::nullopt);
    return usb::WriteProfile(snapshot, withSecrets, "-");
  }

  ui::Application app;
  StartupParams params;
  sim::PrinterDevice device;
  // Initialised from device and params, so it must stay declared after both.
  testing::SimUsbPort port{device, params.PrinterName};
  Utf8AnsiCodec codec;
  SilentConsole console;
  CaptionEngine captions;
  TfrmPrinterConfig* form = nullptr;
  std::filesystem::path folder;
};

INSTANTIATE_TEST_SUITE_P(Languages, ProfileButtonsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "English" : "Chinese"; });

TEST_P(ProfileButtonsTest, ButtonsSitOnTheFirmwarePageAndFollowTheLock) {
  TfrmPrinterConfig& f = *app.CreateForm<TfrmPrinterConfig>(params, port, codec, captions);
  EXPECT_EQ(ui::DisplayText(f.ButtonSaveProfile->Caption()), GetParam() ? "Save profile..." : "保存配置...");
  // Compared without DisplayText, since this button has no access key in its caption.
  EXPECT_EQ(f.ButtonLoadProfile->Caption(), GetParam() ? "Load profile..." : "载入配置...");
  EXPECT_EQ(console.opened, 0);  // no caption left untranslated
  for (ui::Button* b : {f.ButtonSaveProfile, f.ButtonLoadProfile}) {
    EXPECT_EQ(b->Parent(), f.TabSheetFirmware);
    // Below the page's two fields.
    EXPECT_GT(b->Top(), f.LabeledEditFirmwareVersion->Top() + f.LabeledEditFirmwareVersion->Height());
    EXPECT_FALSE(b->Enabled());
  }
  EXPECT_LE(f.ButtonSaveProfile->Left() + f.ButtonSaveProfile->Width(), f.ButtonLoadProfile->Left());
  f.Show();
  Advance(100);
  EXPECT_TRUE(f.ButtonSaveProfile->Enabled() && f.ButtonLoadProfile->Enabled());
  Platform().boxAnswers.push_back(static_cast<int>(ui::ModalResult::Yes));  // restart? Yes
  f.ButtonPowerReset->UserClick();
  EXPECT_FALSE(f.ButtonSaveProfile->Enabled() || f.ButtonLoadProfile->Enabled());
}

TEST_P(ProfileButtonsTest, SaveLeavesPasswordsOutUnlessTheUserSaysYes) {
  TfrmPrinterConfig& f = Ready();
  // Each click takes one answer; nullopt is the user cancelling the file dialog. The file is asked
  // for before the password question, which is why the cancelled third click adds no box.
  Platform().dialogAnswers = {PathText("plain.ini"), PathText("secrets.ini"), std::nullopt};
  f.ButtonSaveProfile->UserClick();  // Enter on the question: its default is No
  ASSERT_EQ(Platform().boxes.size(), 1u);
  EXPECT_EQ(Platform().boxes[0].flags & ui::mb::kDefaultSecond, ui::mb::kDefaultSecond);
  Platform().boxAnswers = {static_cast<int>(ui::ModalResult::Yes)};
  f.ButtonSaveProfile->UserClick();
  f.ButtonSaveProfile->UserClick();  // cancelled: no question, no file
  EXPECT_EQ(Platform().boxes.size(), 2u);

  // Blanks the Saved= line, which may differ between two exports, up to but not including its
  // newline. A text without that line makes erase throw, so the test fails instead of passing
  // quietly.
  auto withoutSaved = [](std::string text) {
    const size_t at = text.find("Saved=");
    return text.erase(at, text.find('\n', at) - at);
  };
  const std::string plain = ReadFile(folder / "plain.ini");
  const std::string secrets = ReadFile(folder / "secrets.ini");
  EXPECT_EQ(withoutSaved(plain), withoutSaved(Export(false)));
  EXPECT_EQ(withoutSaved(secrets), withoutSaved(Export(true)));
  EXPECT_EQ(plain.find("PASSWORD"), std::string::npos);
  EXPECT_NE(secrets.find("\nWIFI_CONFIG_PASSWORD=\"label-printer\"\n"), std::string::npos);
  EXPECT_TRUE(device.WrittenNames().empty());
}

TEST_P(ProfileButtonsTest, LoadListsTheChangesAsksThenWritesAndChecksAfterTheRestart) {
  TfrmPrinterConfig& f = Ready();
  // Starting from the printer's own values means that only the two lines edited below can differ.
  std::string profile = Export(true);
  for (auto [from, to] : {std::pair{"PRINT_DARKNESS=0", "PRINT_DARKNESS=5"},
                          std::pair{"BLUETOOTH_PASSWORD=\"0000\"", "BLUETOOTH_PASSWORD=\"8642\""}}) {
    profile.replace(profile.find(from), std::string(from).size(), to);
  }
  WriteFile(folder / "shop.ini", profile);
  Platform().dialogAnswers = {PathText("shop.ini")};
  // No box answer is queued, so the question's default applies, and here it goes ahead with the
  // writing.
  f.ButtonLoadProfile->UserClick();
  const std::string expectedList = "\n\nPRINT_DARKNESS: 0 -> 5\nBLUETOOTH_PASSWORD: (changed)\n\n";
  EXPECT_NE(LastBox().find(expectedList), std::string::npos) << LastBox();
  // The new password must not appear in the list, only the fact that it changed.
  EXPECT_EQ(LastBox().find("8642"), std::string::npos);
  // Order matters: the registers first, then a save command for each group, and the restart last,
  // because a restart brings back the saved values.
  EXPECT_EQ(device.WrittenNames(), (std::vector<std::string>{"PRINT_DARKNESS", "BLUETOOTH_PASSWORD", "reg_value_save",
                                                             "bt_config_save", "power_reset"}));
  EXPECT_FALSE(f.Button2->Enabled());  // waiting for the printer

  // Covers the 2500 ms restart, the reconnect checks 2000 ms apart and the read 100 ms after the
  // printer is found.
  Advance(2000 + 2500 + 2000);
  EXPECT_TRUE(f.Button2->Enabled());
  EXPECT_EQ(f.TrackBarDarkness->Position(), 5);
  EXPECT_EQ(device.Registers().at("BLUETOOTH_PASSWORD").value, "8642");
  EXPECT_EQ(LastBox(),
            GetParam() ? "Profile loaded: 2 changes written and read back." : "配置已载入：2 项更改已写入并核对无误。");
}

TEST_P(ProfileButtonsTest, LoadWritesNothingWhenTheUserSaysNoOrTheFileIsRefused) {
  TfrmPrinterConfig& f = Ready();
  const std::string head = "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\n";
  WriteFile(folder / "darker.ini", head + "PRINT_DARKNESS=6\n");
  WriteFile(folder / "bad.ini", head + "PRINT_MODE=4\n");
  WriteFile(folder / "other.ini", "[Profile]\nFormat=1\nModel=Pravik P58 Label\n[PrintSettings]\nPRINT_MODE=1\n");
  WriteFile(folder / "same.ini", head + "PRINT_MODE=0\n");
  const std::string refused =
      GetParam() ? "The profile was refused; nothing was written:\n" : "配置文件被拒绝，未写入任何内容：\n";
  struct Case {
    const char* file;
    // Empty means the box's default button. darker.ini needs an explicit No because the default
    // there would write.
    std::deque<int> answers;
    // Empty skips the comparison of the text; the count of boxes is still checked.
    std::string lastBox;
  } const cases[] = {
      {"darker.ini", {static_cast<int>(ui::ModalResult::No)}, ""},
      {"bad.ini", {}, refused + "line 5: PRINT_MODE: 4 is not within 0 to 2"},
      // Another family: asked, and No is the default.
      {"other.ini", {}, ""},
      {"same.ini",
       {},
       GetParam() ? "The printer already holds this profile; nothing to write." : "打印机已是此配置，无需写入。"},
      {"missing.ini",
       {},
       GetParam() ? "Cannot read the file " + PathText("missing.ini") + "."
                  : "无法读取文件 " + PathText("missing.ini") + "。"},
  };
  for (const Case& c : cases) {
    Platform().dialogAnswers = {PathText(c.file)};
    Platform().boxAnswers = c.answers;
    // Every case must show exactly one box, whether a question, a refusal or a notice.
    const size_t before = Platform().boxes.size();
    f.ButtonLoadProfile->UserClick();
    EXPECT_EQ(Platform().boxes.size(), before + 1) << c.file;
    if (!c.lastBox.empty()) {
      EXPECT_EQ(LastBox(), c.lastBox) << c.file;
    }
    EXPECT_TRUE(device.WrittenNames().empty()) << c.file;
    EXPECT_TRUE(f.Button2->Enabled()) << c.file;
  }
  // Index 2 is the box of other.ini, the third row; reordering the cases moves it.
  EXPECT_NE(Platform().boxes[2].text.find("Pravik P58 Label"), std::string::npos);
  EXPECT_EQ(Platform().boxes[2].flags & ui::mb::kDefaultSecond, ui::mb::kDefaultSecond);
}

TEST_P(ProfileButtonsTest, ReadBackThatDiffersIsShown) {
  TfrmPrinterConfig& f = Ready();
  // The register now refuses the write and keeps its 0, so the check after the restart finds a
  // difference from the profile's 1.
  device.Registers().at("AUTO_REPRINT").writable = false;
  WriteFile(folder / "reprint.ini", "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nAUTO_REPRINT=1\n");
  Platform().dialogAnswers = {PathText("reprint.ini")};
  f.ButtonLoadProfile->UserClick();
  Advance(2000 + 2500 + 2000);
  EXPECT_TRUE(f.Button2->Enabled());
  EXPECT_NE(LastBox().find("AUTO_REPRINT: expected 1, the printer holds 0"), std::string::npos) << LastBox();
}

}  // namespace
}  // namespace pravik::tunedeck
