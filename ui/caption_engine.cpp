/*
 * Reads and writes captions through the components' named properties, so it needs no knowledge of
 * control kinds. TranslateForm handles the form's own caption, then WalkOwned descends through the
 * owned components; both hand a caption without a row to ReportMiss, which opens the console if
 * needed. The lookup also runs in Chinese, where nothing is rewritten but misses are still
 * reported.
 */
#include "ui/caption_engine.h"

#include "ui/form.h"

namespace pravik {

CaptionEngine::CaptionEngine(std::span<const CaptionRow> table, bool useEnglish, DebugConsole& console, MissLines style)
    : table_(table), useEnglish_(useEnglish), console_(console), style_(style) {}

void CaptionEngine::TranslateForm(ui::Form* form) {
  if (form == nullptr) return;
  if (useEnglish_) {
    // Only the name changes. Controls that still follow their parent's font take it over too.
    ui::Font font = form->Font();
    font.Name = "Tahoma";
    form->SetFont(font);
  }
  const std::string formName = form->Name();
  if (form->HasProperty("Caption")) {
    std::string caption = form->GetProperty("Caption");
    if (!TranslateCaption(formName, *form, caption)) ReportMiss(formName, caption, true);
  }
  WalkOwned(*form, formName);
}

void CaptionEngine::WalkOwned(ui::Component& owner, const std::string& formName) {
  for (size_t i = 0; i < owner.ComponentCount(); ++i) {
    ui::Component& component = owner.Components(i);
    WalkOwned(component, formName);
    if (!component.HasProperty("Caption")) continue;
    std::string caption = component.GetProperty("Caption");
    if (!TranslateCaption(formName, component, caption)) ReportMiss(formName, caption, false);
  }
}

bool CaptionEngine::TranslateCaption(std::string_view formName, ui::Component& component, std::string_view caption) {
  if (caption.empty()) return true;
  for (const CaptionRow& row : table_) {
    if (row.Form != formName || row.Chinese != caption) continue;
    // Once replaced, the caption is compared as English text, so a second pass over the form
    // reports a miss unless a row lists that text as Chinese.
    if (useEnglish_) component.SetProperty("Caption", row.English);
    return true;
  }
  return false;
}

void CaptionEngine::OpenDebugConsole() {
  if (consoleOpened_) return;
  consoleOpened_ = true;
  console_.Open();
  console_.PrintNarrow("InitConsoleWindow OK!\n\n");
}

void CaptionEngine::ReportMiss(std::string_view formName, std::string_view caption, bool formCaption) {
  OpenDebugConsole();
  // Form "frmMain" with caption "Open" gives "translate miss:[frmMain][Open]".
  std::string line = "translate miss:[";
  line.append(formName).append("][").append(caption).append("]\n");
  if (!formCaption && style_ == MissLines::FormNarrowComponentsWide) {
    console_.PrintWide(line);
  } else {
    console_.PrintNarrow(line);
  }
}

}  // namespace pravik
