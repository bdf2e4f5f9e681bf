// The real panel embedded by the plug-in stand-in in its host window, with
// its paper dialog up: the panel and the host take no input meanwhile.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <commctrl.h>

#include "common/win/unicode.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/mouse_click.h"
#include "tests/support/win/sim_process.h"

namespace pravik::testing {
namespace {

std::wstring Text(HWND window) {
  wchar_t text[256] = {};
  // WM_GETTEXT, not GetWindowText: the edits belong to another process.
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

// Named callbacks: a lambda is no CALLBACK (stdcall) function in 32-bit builds.
BOOL CALLBACK CollectChild(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A window's text as shown: its access key's marker taken out.
std::wstring Shown(HWND window) { return pravik::win::Widen(ui::DisplayText(pravik::win::Narrow(Text(window)))); }

HWND ChildWithText(HWND parent, std::initializer_list<const wchar_t*> texts) {
  for (HWND w : Children(parent)) {
    for (const wchar_t* t : texts) {
      if (Shown(w) == t) return w;
    }
  }
  return nullptr;
}

struct ProcessWindows {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleOfProcess(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<ProcessWindows*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == s->pid && IsWindowVisible(window)) s->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of a process.
std::vector<HWND> TopLevelWindows(DWORD pid) {
  ProcessWindows search{pid, {}};
  EnumWindows(CollectVisibleOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A click through the system's input queue, then time for it to arrive.
void ClickAt(HWND window) {
  testing::SendClickAt(window);
  Sleep(500);
}

template <typename Found>
auto WaitFor(Found find) {
  for (int i = 0; i < 400; ++i) {
    if (auto found = find()) return found;
    Sleep(25);
  }
  return decltype(find())();
}

// Wine has no printers, so the list holds no paper and "Edit" opens nothing;
// "New" opens the same dialog, and a second "New" behind it would reset the
// name typed there, so it shows whether a click got through.
TEST(PanelEmbeddedUnderWine, ThePaperDialogTakesThePanelAndItsHostOutOfReach) {
  PluginSimProcess sim(L"--panel \"" + ProgramFolder() + L"tunedeck.exe\"");
  ASSERT_TRUE(sim.started());
  const HWND host = sim.host();
  const HWND panel = WaitFor([&] {
    HWND child = GetWindow(host, GW_CHILD);
    return child != nullptr && IsWindowVisible(child) ? child : nullptr;
  });
  ASSERT_NE(panel, nullptr) << "the panel never embedded itself";
  DWORD pid = 0;
  GetWindowThreadProcessId(panel, &pid);
  ASSERT_NE(pid, GetCurrentProcessId());
  const HWND add = WaitFor([&] { return ChildWithText(panel, {L"New", L"新建"}); });
  const HWND remove = ChildWithText(panel, {L"Delete", L"删除"});
  ASSERT_NE(add, nullptr);
  ASSERT_NE(remove, nullptr);
  Sleep(1000);  // the panel's start-up reads settle
  ASSERT_TRUE(IsWindowEnabled(panel));
  ASSERT_TRUE(IsWindowEnabled(host));

  ClickAt(add);
  const HWND dialog = WaitFor([&] {
    std::vector<HWND> windows = TopLevelWindows(pid);
    return windows.size() == 1 ? windows[0] : nullptr;
  });
  ASSERT_NE(dialog, nullptr) << "a click on New opened no paper dialog";
  const HWND name = ChildWithText(dialog, {L"New Paper", L"新建纸张"});
  ASSERT_NE(name, nullptr);
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"W1"));

  EXPECT_FALSE(IsWindowEnabled(panel));
  EXPECT_FALSE(IsWindowEnabled(host));
  ClickAt(add);
  ClickAt(remove);
  EXPECT_EQ(Text(name), L"W1") << "a click on New behind the dialog reached the panel";
  EXPECT_EQ(TopLevelWindows(pid), std::vector<HWND>{dialog}) << "a click behind the dialog opened a window";

  PostMessageW(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) && IsWindowEnabled(host); }))
      << "the panel and its host are enabled again once the dialog is gone";
  EXPECT_TRUE(TopLevelWindows(pid).empty());
}

bool Logged(const PluginSimProcess& sim, const std::string& request) {
  for (const std::string& line : sim.LogLines()) {
    if (line.find(request) != std::string::npos) return true;
  }
  return false;
}

// The panel's main tasks by keyboard alone: the blackness bar moved by the
// arrow key reaches the plug-in; New opens the paper dialog, Esc closes it,
// and Enter saves the paper typed (Wine's spooler has no such printer: the
// box that says so is answered by Enter as well).
TEST(PanelEmbeddedUnderWine, TheKeyboardMovesTheBarAndAddsAPaper) {
  if (!KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  PluginSimProcess sim(L"--panel \"" + ProgramFolder() + L"tunedeck.exe\"");
  ASSERT_TRUE(sim.started());
  const HWND host = sim.host();
  const HWND panel = WaitFor([&] {
    HWND child = GetWindow(host, GW_CHILD);
    return child != nullptr && IsWindowVisible(child) ? child : nullptr;
  });
  ASSERT_NE(panel, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(panel, &pid);
  const HWND bar = WaitFor([&] { return PanelBlacknessBar(panel); });
  const HWND add = WaitFor([&] { return ChildWithText(panel, {L"New", L"新建"}); });
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(add, nullptr);
  Sleep(1000);  // the panel's start-up reads settle
  SetForegroundWindow(host);

  ASSERT_TRUE(TabTo(bar)) << "Tab never reached the blackness bar";
  const int to = static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0)) + 1;
  SendKey(VK_RIGHT);
  EXPECT_TRUE(WaitFor([&] { return Logged(sim, "BlacknessAdjustL=l" + std::to_string(to % 10)); }))
      << "the arrow key's step never reached the plug-in";

  for (WORD end : {VK_ESCAPE, VK_RETURN}) {
    ASSERT_TRUE(TabTo(add)) << "Tab never reached New";
    SendKey(VK_SPACE);
    const HWND dialog = WaitFor([&] {
      std::vector<HWND> windows = TopLevelWindows(pid);
      return windows.size() == 1 ? windows[0] : nullptr;
    });
    ASSERT_NE(dialog, nullptr) << "Space on New opened no paper dialog";
    const HWND name = ChildWithText(dialog, {L"New Paper", L"新建纸张"});
    ASSERT_NE(name, nullptr);
    // The dialog opens on its first field, the name.
    EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) == name; }));
    SendKey('A', {VK_CONTROL});
    SendText(L"K1");
    EXPECT_TRUE(WaitFor([&] { return Text(name) == L"K1"; }));
    // Width and height, each reached by Tab, its old text replaced.
    for (const wchar_t* size : {L"50", L"30"}) {
      SendKey(VK_TAB);
      Sleep(100);
      SendKey('A', {VK_CONTROL});
      SendText(size);
    }
    Sleep(200);
    SendKey(end);
    if (end == VK_RETURN) {
      // OK pressed: the paper is written to the spooler, where Wine has no
      // such printer, and the box that says so is answered by Enter too.
      const HWND box = WaitFor([&] {
        for (HWND w : TopLevelWindows(pid)) {
          if (w != dialog) return w;
        }
        return HWND{};
      });
      ASSERT_NE(box, nullptr) << "Enter on the paper dialog pressed no OK";
      SendKey(VK_RETURN);
      EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); })) << "Enter did not answer the box";
      EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) != nullptr && GetAncestor(FocusOf(dialog), GA_ROOT) == dialog; }));
      SendKey(VK_ESCAPE);
    }
    EXPECT_TRUE(WaitFor([&] { return TopLevelWindows(pid).empty() && IsWindowEnabled(panel); }))
        << "the paper dialog did not end by the keyboard";
  }
}

}  // namespace
}  // namespace pravik::testing
