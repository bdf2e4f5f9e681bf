// The installer's window: borderless, centred on the screen, one progress
// line. Showing it starts the worker; it has no caption table, and its font
// is the same in both languages.
#pragma once
#include "packsetup/thread_install.h"
#include "ui/forms.h"

namespace pravik::packsetup {

class TForm1 : public ui::Form {
 public:
  TForm1(ui::Component* owner, TThreadInstall& worker);

  ui::Panel* Panel1;

  void FormShow(ui::Component& sender);
  // No closing while the installation runs: a driver installation cut off
  // halfway leaves the machine with neither the old nor the new one.
  void FormClose(ui::Form& sender, ui::CloseAction& action);

 private:
  TThreadInstall& worker_;
};

}  // namespace pravik::packsetup
