#include "packsetup/main_install.h"

namespace pravik::packsetup {

TForm1::TForm1(ui::Component* owner, TThreadInstall& worker) : ui::Form(owner), worker_(worker) {
  SetName("Form1");
  SetCaption("Form1");  // seen only on the taskbar button
  SetClientSize(372, 140);
  SetBorderStyle(ui::BorderStyle::None);
  SetColor(ui::kBtnFace);
  ui::Font font;
  font.Name = "微软雅黑";  // Microsoft YaHei
  font.Height = 14;
  SetFont(font);
  SetPosition(ui::FormPosition::ScreenCenter);

  Panel1 = ui::Add<ui::Panel>(this, "Panel1", this);
  Panel1->SetAlign(ui::Align::Client);
  Panel1->SetBevelOuter(ui::BevelCut::Space);
  Panel1->SetBorderSingle(true);
  Panel1->SetCaption("");
  // The form's own caption is seen only on the taskbar; the panel says what runs.
  SetAccessibleLabel(Panel1);

  OnShow = [this](ui::Component& sender) { FormShow(sender); };
  OnClose = [this](ui::Form& sender, ui::CloseAction& action) { FormClose(sender, action); };
  worker_.AttachWindow(*this, *Panel1);
}

void TForm1::FormShow(ui::Component&) { worker_.Resume(); }

void TForm1::FormClose(ui::Form&, ui::CloseAction& action) {
  if (worker_.Running()) action = ui::CloseAction::None;
}

}  // namespace pravik::packsetup
