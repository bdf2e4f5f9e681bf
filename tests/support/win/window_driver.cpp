// window_driver.exe: looks at and presses on another program's window, as a
// user would, for end-to-end scenarios.
//   window_driver TITLE rows MIN [SECONDS]  waits until the window's list view
//                                          holds MIN rows, then prints each row
//                                          (columns separated by tabs, UTF-8)
//   window_driver TITLE click CAPTION      presses the button with that caption
//   window_driver TITLE type TEXT          puts TEXT into the window's first
//                                          edit box, as typing it would
//   window_driver TITLE pick INDEX         selects item INDEX of the window's
//                                          first combo box, as the user would
//   window_driver TITLE shown SECONDS      waits until a window of that title
//                                          exists, without sending it anything
//                                          (so it answers for a busy window too)
//   window_driver TITLE box SECONDS [keep] waits for a message box of that
//                                          title, prints its text, presses OK
//                                          (with keep: leaves it up)
//   window_driver TITLE keys KEY...        types keys into the window (brought
//                                          to the front unless its program's
//                                          window is there), each of them one
//                                          of tab shift+tab enter esc space
//                                          up down left right home alt+LETTER, or
//                                          text:TEXT; only where keys reach
//                                          windows (the X11 driver)
//   window_driver TITLE close              asks the window to close, as its
//                                          close box would
//   window_driver TITLE answers SECONDS    sends the window WM_GETTEXT every
//                                          500 ms for SECONDS, as another
//                                          program or the system's hung-window
//                                          check would; fails unless each is
//                                          answered within 1 s
// Exit code 0 on success, 1 when the window, the list or the button is not
// there in time, 2 on bad arguments.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/win/unicode.h"
#include "tests/support/win/keyboard.h"
#include "ui/control.h"

namespace {

struct Search {
  const wchar_t* className;
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK FindChild(HWND child, LPARAM context) {
  Search& search = *reinterpret_cast<Search*>(context);
  wchar_t buffer[256];
  if (search.className && (!GetClassNameW(child, buffer, 256) || lstrcmpiW(buffer, search.className) != 0)) return TRUE;
  // By the text a user reads: an access key's marker taken out.
  if (search.text && (GetWindowTextW(child, buffer, 256) < 0 ||
                      pravik::win::Widen(pravik::ui::DisplayText(pravik::win::Narrow(buffer))) != search.text)) {
    return TRUE;
  }
  search.found = child;
  return FALSE;
}

HWND Child(HWND window, const wchar_t* className, const wchar_t* text) {
  Search search{className, text, nullptr};
  EnumChildWindows(window, FindChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The list view's rows, read through memory in the window's process: the
// list answers with pointers of its own address space.
bool ReadRows(HWND list, int minimum, std::string& out) {
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (rows < minimum) return false;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  constexpr int kChars = 512;
  auto* remote = static_cast<BYTE*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  out.clear();
  for (int row = 0; remote && row < rows; ++row) {
    for (int column = 0; column < std::max(columns, 1); ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.cchTextMax = kChars;
      item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
      wchar_t text[kChars] = {};
      WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
      SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
      ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t), nullptr);
      if (column > 0) out += '\t';
      out += pravik::win::Narrow(text);
    }
    out += '\n';
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return remote != nullptr;
}

struct BoxSearch {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM context) {
  BoxSearch& search = *reinterpret_cast<BoxSearch*>(context);
  wchar_t buffer[256];
  if (!GetClassNameW(window, buffer, 256) || lstrcmpW(buffer, L"#32770") != 0) return TRUE;
  if (GetWindowTextW(window, buffer, 256) <= 0 || lstrcmpW(buffer, search.title) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

// The message of a box: its longest static text (the icon has none).
BOOL CALLBACK LongestStatic(HWND child, LPARAM context) {
  auto& text = *reinterpret_cast<std::wstring*>(context);
  wchar_t buffer[1024];
  if (!GetClassNameW(child, buffer, 1024) || lstrcmpiW(buffer, L"Static") != 0) return TRUE;
  const int n = static_cast<int>(SendMessageW(child, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer)));
  if (n > static_cast<int>(text.size())) text.assign(buffer, n);
  return TRUE;
}

// Types the named keys into the program of `window`, one after the other.
int Keys(HWND window, int count, wchar_t** keys) {
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  HWND front = GetForegroundWindow();
  if (front == nullptr || GetWindowThreadProcessId(front, nullptr) != thread) {
    SetForegroundWindow(window);
    Sleep(300);
  }
  struct Named {
    const wchar_t* name;
    WORD key;
  };
  const Named named[] = {{L"tab", VK_TAB},     {L"enter", VK_RETURN}, {L"esc", VK_ESCAPE}, {L"space", VK_SPACE},
                         {L"up", VK_UP},       {L"down", VK_DOWN},    {L"left", VK_LEFT},  {L"right", VK_RIGHT},
                         {L"home", VK_HOME}};
  for (int i = 0; i < count; ++i) {
    const std::wstring key = keys[i];
    if (key.rfind(L"text:", 0) == 0) {
      pravik::testing::SendText(key.c_str() + 5);
    } else if (key == L"shift+tab") {
      pravik::testing::SendKey(VK_TAB, {VK_SHIFT});
    } else if (key.rfind(L"alt+", 0) == 0 && key.size() == 5) {
      pravik::testing::SendKey(static_cast<WORD>(towupper(key[4])), {VK_MENU});
    } else {
      const Named* found = nullptr;
      for (const Named& n : named) {
        if (key == n.name) found = &n;
      }
      if (found == nullptr) return 2;
      pravik::testing::SendKey(found->key);
    }
    Sleep(200);  // handled before the next, as a user's keys are
  }
  return 0;
}

// Every message sent is answered within a second, for `seconds`.
int Answers(const std::wstring& title, int seconds) {
  HWND window = FindWindowW(nullptr, title.c_str());
  if (!window) return 1;
  int late = 0, sent = 0;
  for (DWORD start = GetTickCount(); GetTickCount() - start < static_cast<DWORD>(seconds) * 1000; Sleep(500)) {
    wchar_t text[256];
    DWORD_PTR length = 0;
    ++sent;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 1000, &length)) {
      ++late;
    }
  }
  std::printf("%d of %d messages not answered within 1 s\n", late, sent);
  return late == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring title = argv[1], action = argv[2];
  if (action != L"close" && argc < 4) return 2;
  const int seconds = action == L"rows" && argc > 4            ? _wtoi(argv[4])
                      : action == L"shown" || action == L"box" ? _wtoi(argv[3])
                                                               : 30;
  if (action == L"answers") return Answers(title, _wtoi(argv[3]));
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  do {
    if (action == L"box") {
      BoxSearch search{title.c_str(), nullptr};
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        std::wstring text;
        EnumChildWindows(search.found, LongestStatic, reinterpret_cast<LPARAM>(&text));
        const std::string utf8 = pravik::win::Narrow(text) + "\n";
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        if (argc < 5 || lstrcmpW(argv[4], L"keep") != 0) PostMessageW(search.found, WM_COMMAND, IDOK, 0);
        return 0;
      }
    } else if (HWND window = FindWindowW(nullptr, title.c_str())) {
      if (action == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      } else if (action == L"keys") {
        return Keys(window, argc - 3, argv + 3);
      } else if (action == L"click") {
        if (HWND button = Child(window, L"Button", argv[3])) {
          PostMessageW(button, BM_CLICK, 0, 0);
          return 0;
        }
      } else if (action == L"type") {
        if (HWND edit = Child(window, L"Edit", nullptr)) {
          SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
          return 0;
        }
      } else if (action == L"pick") {
        if (HWND combo = Child(window, L"ComboBox", nullptr)) {
          SendMessageW(combo, CB_SETCURSEL, _wtoi(argv[3]), 0);
          SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo));
          return 0;
        }
      } else if (action == L"shown") {
        return 0;
      } else if (action == L"rows") {
        std::string rows;
        HWND list = Child(window, WC_LISTVIEWW, nullptr);
        if (list && ReadRows(list, _wtoi(argv[3]), rows)) {
          std::fwrite(rows.data(), 1, rows.size(), stdout);
          return 0;
        }
      } else {
        return 2;
      }
    }
    Sleep(100);
  } while (static_cast<LONG>(GetTickCount() - deadline) < 0);
  return 1;
}
