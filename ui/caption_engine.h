// Caption translation: every form is designed in Chinese; in English the
// engine replaces each caption that has a row in the program's table, and
// reports each caption without one on the diagnostic console.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "common/caption_console.h"

namespace pravik::ui {
class Component;
class Form;
}  // namespace pravik::ui

namespace pravik {

// One row of a program's caption table; a line feed in the English text
// breaks the caption, "&&" shows one ampersand.
struct CaptionRow {
  std::string_view Form;  // the form's Name, such as "frmMain"
  std::string_view Chinese;
  std::string_view English;
};

// How miss lines are written: tunedeck writes a form's own caption in the
// narrow form and its components' captions in the wide form; the other
// programs write both narrow.
enum class MissLines { FormNarrowComponentsWide, AllNarrow };

// One per process: the console is opened at most once.
class CaptionEngine {
 public:
  CaptionEngine(std::span<const CaptionRow> table, bool useEnglish, DebugConsole& console, MissLines style);

  // Translates the form's caption and those of every component it owns,
  // depth first, a component's own components before it; the form's name
  // selects the rows at every depth. In English the form's font becomes
  // "Tahoma" first.
  void TranslateForm(ui::Form* form);
  // Looks the caption up (exact match of form name and Chinese text, first
  // row wins) and in English writes the English text into the component's
  // "Caption". An empty caption counts as found. Returns found.
  bool TranslateCaption(std::string_view formName, ui::Component& component, std::string_view caption);
  // Opens the console once per process and writes its first line.
  void OpenDebugConsole();

 private:
  void WalkOwned(ui::Component& owner, const std::string& formName);
  void ReportMiss(std::string_view formName, std::string_view caption, bool formCaption);

  std::span<const CaptionRow> table_;
  bool useEnglish_;
  DebugConsole& console_;
  MissLines style_;
  bool consoleOpened_ = false;
};

}  // namespace pravik
