// The open-picture and save dialogs and message box flags.
#pragma once
#include <cstdint>
#include <string>

#include "ui/component.h"

namespace pravik::ui {

// Message box flags, with the values MessageBox takes.
namespace mb {
constexpr uint32_t kOk = 0x0, kOkCancel = 0x1, kYesNo = 0x4;
constexpr uint32_t kIconError = 0x10, kIconQuestion = 0x20, kIconWarning = 0x30, kIconInformation = 0x40;
// The second button (No of Yes and No) is the one Enter presses.
constexpr uint32_t kDefaultSecond = 0x100;
}  // namespace mb

class OpenPictureDialog : public Component {
 public:
  explicit OpenPictureDialog(Component* owner) : Component(owner) {}

  // Lets the user choose a file; false when cancelled.
  bool Execute();
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  // Pairs of description and patterns, separated by '|'.
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }

 private:
  std::string fileName_;
  std::string filter_ =
      "All pictures (*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif|"
      "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|PNG (*.png)|*.png|GIF (*.gif)|*.gif";
};

// The system's save dialog; it asks before it lets a file be overwritten.
class SaveDialog : public Component {
 public:
  explicit SaveDialog(Component* owner) : Component(owner) {}

  // Lets the user choose a file name; false when cancelled.
  bool Execute();
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  // Pairs of description and patterns, separated by '|'.
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  // Appended, without its dot, to a name typed without an extension.
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(std::string ext) { defaultExt_ = std::move(ext); }

 private:
  std::string fileName_, filter_, defaultExt_;
};

}  // namespace pravik::ui
