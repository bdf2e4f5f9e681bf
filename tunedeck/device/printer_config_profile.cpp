// The device dialog's printer settings profiles: "Save profile..." writes the
// printer's registers to a file, "Load profile..." shows what a file would
// change and, once the user agrees, writes it; the dialog's own wait for the
// restart and its read follow, and the values read are checked against the
// file.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tunedeck/device/printer_config.h"
#include "ui/layout.h"

namespace pravik::tunedeck {
namespace {

// A path built from a plain std::string is read in the system's narrow encoding, on Windows the
// ANSI code page, which would garble a Chinese file name. The u8string marks the bytes as UTF-8.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode hands the parser the bytes as they are in the file, line endings included.
bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // For an empty file this sets the fail state of `buffer`, not of `in`, so the function still
  // returns true with an empty text and leaves the verdict to the parser.
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

bool WriteWhole(const std::string& path, const std::string& text) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so a full disk may show only here. The result is
  // therefore taken after the close; a file that could not be opened also ends up as false.
  out.close();
  return !out.fail();
}

// gmtime gives UTC, which the literal Z at the end promises; localtime would make the stamp wrong.
// The result has 20 characters, so 32 leaves room for the terminator.
std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  return text;
}

// The last line gets its line break too. A message that goes on with "\nContinue?" thus shows a
// blank line before the question.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// printf with one text argument, for the two languages' messages.
std::string Format(const char* pattern, const std::string& a, const std::string& b = {}) {
  // The first call only measures. The second writes one byte more than size(), the terminator,
  // into the place the string keeps for it. A pattern with a single %s ignores `b`; one with two
  // takes `a` first, so both languages must name the values in the same order.
  const int n = std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str());
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, pattern, a.c_str(), b.c_str());
  return out;
}

}  // namespace

void TfrmPrinterConfig::CreateProfileControls() {
  // Made after the form's translation, in the language already decided: the
  // form's caption table stays as designed. The firmware page has room below
  // its two fields, so no other control moves.
  const bool english = params_.UseEnglish;
  ButtonSaveProfile = ui::PushButton(this, "ButtonSaveProfile", TabSheetFirmware,
                                     english ? "&Save profile..." : "保存配置...", 120, 222, 128, 27);
  ButtonLoadProfile = ui::PushButton(this, "ButtonLoadProfile", TabSheetFirmware,
                                     english ? "Load profile..." : "载入配置...", 254, 222, 128, 27);
  for (ui::Button* b : {ButtonSaveProfile, ButtonLoadProfile}) b->SetEnabled(false);
  const char* filter =
      english ? "Printer profiles (*.ini)|*.ini|All files (*.*)|*.*" : "打印机配置 (*.ini)|*.ini|所有文件 (*.*)|*.*";
  SaveDialogProfile = ui::Add<ui::SaveDialog>(this, "SaveDialogProfile");
  SaveDialogProfile->SetFilter(filter);
  SaveDialogProfile->SetDefaultExt("ini");
  OpenDialogProfile = ui::Add<ui::OpenPictureDialog>(this, "OpenDialogProfile");
  OpenDialogProfile->SetFilter(filter);
  ButtonSaveProfile->OnClick = ui::Handler(this, &TfrmPrinterConfig::ButtonSaveProfileClick);
  ButtonLoadProfile->OnClick = ui::Handler(this, &TfrmPrinterConfig::ButtonLoadProfileClick);
}

// For messages that need no answer. The yes/no questions call ShowMessageBox directly because they
// need its result.
void TfrmPrinterConfig::ShowMessage(const std::string& text, uint32_t flags) {
  ui::Application::Current().ShowMessageBox(text, Caption(), flags, this);
}

// Saves what the printer holds at this moment, not what the controls show, so edits not yet saved
// to the printer are left out of the file.
void TfrmPrinterConfig::ButtonSaveProfileClick(ui::Component&) {
  const bool english = params_.UseEnglish;
  if (!SaveDialogProfile->Execute()) return;
  // Passwords go into the file only when the user says so; No is the default.
  const bool withSecrets = ui::Application::Current().ShowMessageBox(
                               english ? "Save the Bluetooth and Wi-Fi passwords in the file as well?\n"
                                         "Anyone who can read the file can read them."
                                       : "是否把蓝牙和 WIFI 密码也保存到文件中？\n能读取该文件的人都能看到这些密码。",
                               Caption(), ui::mb::kYesNo | ui::mb::kIconQuestion | ui::mb::kDefaultSecond,
                               this) == static_cast<int>(ui::ModalResult::Yes);
  usb::PrinterSnapshot snapshot;
  // A returned value means failure and goes into the message. The file is not opened until the
  // whole read has succeeded, so a silent printer leaves an existing file of that name as it was.
  if (std::optional<std::string> silent = usb::ReadPrinter(printer_, snapshot)) {
    ShowMessage(
        Format(english ? "The printer did not answer (%s); nothing was saved." : "打印机没有响应（%s），未保存。",
               *silent),
        ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  const std::string& path = SaveDialogProfile->FileName();
  if (!WriteWhole(path, usb::WriteProfile(snapshot, withSecrets, UtcNow()))) {
    ShowMessage(Format(english ? "Cannot write the file %s." : "无法写入文件 %s。", path),
                ui::mb::kOk | ui::mb::kIconError);
  }
}

// Nothing is written to the printer before WriteChanges near the end; each return above it leaves
// the registers alone. The order is parse, read the printer, compare families, plan, ask, write.
void TfrmPrinterConfig::ButtonLoadProfileClick(ui::Component&) {
  const bool english = params_.UseEnglish;
  if (!OpenDialogProfile->Execute()) return;
  const std::string& path = OpenDialogProfile->FileName();
  std::string text;
  if (!ReadWhole(path, text)) {
    ShowMessage(Format(english ? "Cannot read the file %s." : "无法读取文件 %s。", path),
                ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  const char* refused =
      english ? "The profile was refused; nothing was written:\n%s" : "配置文件被拒绝，未写入任何内容：\n%s";
  usb::ParsedProfile profile;
  // Done before the printer is read, so a file that cannot be used is refused without needing an
  // answer from the printer.
  if (std::optional<usb::ProfileProblem> problem = usb::ParseProfile(text, printer_.Codec(), profile)) {
    ShowMessage(Format(refused, usb::Describe(*problem)), ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  // The plan is made against a fresh read rather than the dialog's controls, which may hold
  // changes not yet saved.
  usb::PrinterSnapshot current;
  if (std::optional<std::string> silent = usb::ReadPrinter(printer_, current)) {
    ShowMessage(
        Format(english ? "The printer did not answer (%s); nothing was written." : "打印机没有响应（%s），未写入。",
               *silent),
        ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  bool force = false;
  // Families are compared, not model names, so two models of one family load without a question.
  // `force` becomes true only after the user's Yes, and PlanImport may still refuse the profile.
  if (usb::ModelFamily(profile.model) != usb::ModelFamily(current.model)) {
    const std::string question =
        Format(english ? "This profile was saved from %s, another family than this printer, %s.\nLoad it all the same?"
                       : "此配置保存自 %s，与本打印机 %s 不是同一系列。\n仍然载入吗？",
               profile.model, current.model);
    if (ui::Application::Current().ShowMessageBox(question, Caption(),
                                                  ui::mb::kYesNo | ui::mb::kIconWarning | ui::mb::kDefaultSecond,
                                                  this) != static_cast<int>(ui::ModalResult::Yes)) {
      return;
    }
    force = true;
  }
  usb::ImportPlan plan;
  if (std::optional<usb::ProfileProblem> problem = usb::PlanImport(profile, current, force, plan)) {
    ShowMessage(Format(refused, usb::Describe(*problem)), ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  // Leaving here spares the user a restart that would change nothing.
  if (plan.changes.empty()) {
    ShowMessage(english ? "The printer already holds this profile; nothing to write." : "打印机已是此配置，无需写入。",
                ui::mb::kOk | ui::mb::kIconInformation);
    return;
  }
  // Skipped entries come first in the list, but the count covers the changes alone: two skipped
  // and three changes give five lines under "These 3 changes".
  std::vector<std::string> list = plan.skipped;
  for (const usb::ProfileChange& change : plan.changes) list.push_back(usb::Describe(change));
  const std::string count = std::to_string(plan.changes.size());
  const std::string question =
      Format(english ? "These %s changes will be written to the printer, which then restarts:\n\n%s\nContinue?"
                     : "将向打印机写入以下 %s 项更改，然后打印机会重启：\n\n%s\n是否继续？",
             count, Lines(list));
  if (ui::Application::Current().ShowMessageBox(question, Caption(), ui::mb::kYesNo | ui::mb::kIconQuestion, this) !=
      static_cast<int>(ui::ModalResult::Yes)) {
    return;
  }
  usb::WriteChanges(printer_, plan);
  // Kept for CheckLoadedProfile, which compares it with the printer after the restart. The move
  // comes after WriteChanges because that call still needs the plan; `plan` must not be used
  // below.
  loadedProfile_ = std::move(plan);
  // As after a page's save: the dialog waits for the printer and reads it.
  Lock();
  // The handler returns without waiting; the timer's ticks carry on from here, and success is
  // reported only after the values were read back.
  TimerReconnect->SetEnabled(true);
}

// Without a pending profile, as after an ordinary page save, this does nothing. It belongs after
// the dialog's own read, since it counts on a printer that is answering again.
void TfrmPrinterConfig::CheckLoadedProfile() {
  if (!loadedProfile_) return;
  const usb::ImportPlan plan = std::move(*loadedProfile_);
  // Moving the plan out leaves the optional engaged, so it must be reset. Done before the check,
  // this makes a profile be verified once and not again after the next restart.
  loadedProfile_.reset();
  // The printer has just answered the dialog's read: no waiting here.
  const usb::WaitClock now{[](uint32_t) {}, 1, 1};
  const std::optional<std::vector<std::string>> differ = usb::VerifyAfterRestart(printer_, plan, now);
  const bool english = params_.UseEnglish;
  // Success needs a result that is present and empty. A list of differences and an absent result
  // both go on to the warning, and testing `differ` first keeps the absent one from being
  // dereferenced.
  if (differ && differ->empty()) {
    ShowMessage(Format(english ? "Profile loaded: %s changes written and read back."
                               : "配置已载入：%s 项更改已写入并核对无误。",
                       std::to_string(plan.changes.size())),
                ui::mb::kOk | ui::mb::kIconInformation);
    return;
  }
  const std::string detail = differ ? Lines(*differ) : "PRINT_DARKNESS_SIZE";
  ShowMessage(Format(english ? "After the restart the printer holds other values than the profile:\n\n%s"
                             : "打印机重启后读回的值与配置不符：\n\n%s",
                     detail),
              ui::mb::kOk | ui::mb::kIconWarning);
}

}  // namespace pravik::tunedeck
