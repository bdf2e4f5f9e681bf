// plugin_sim: plays the printer driver's UI plug-in for the settings panel.
//
//   plugin_sim [--panel EXE] [--printer NAME] [--image-ver N] [--oemui-ver N]
//              [--log FILE] [--hwnd-file FILE] [--report FILE] [--ready-file FILE] [--close-when-shown]
//              [--destroy-host-when-shown]
//              [--run-ms MS] [--no-reply] [--marker0] [--no-ack] [--late MS]
//              [--oversize] [--odd-table] [--missing KEYWORD] [--set KEYWORD=OPTION]
//              [--paper N] [--panel-args ARGS] [--no-embed] [--click CAPTION]...
//              [--dpi-awareness unaware|system|permonitorv2] [--unembed-when-shown]
//
// --no-embed passes -hparent:0, so the panel stays a window of its own (Wine
// does not draw a child window whose parent belongs to another process).
// --hwnd-file writes "<dialog> <host>" in hex for tests that talk to the
// dialog window themselves. With --panel the exit code is the panel's;
// --report names a file that receives the panel's visible windows (class,
// caption, screen rectangle, tab-separated) once they appear, or "no window" if none did;
// --ready-file appears, whole, once the panel is shown, has loaded its
// settings and has sent nothing for half a second: what a screenshot waits for;
// --click then clicks the panel's buttons of that caption, before any close;
// --destroy-host-when-shown then destroys the host window the panel is
// embedded in, as a plug-in closing the preferences does, and waits for the
// panel to end by itself.
// --dpi-awareness makes the host window as a host of that DPI awareness
// (the printing host of older programs is unaware or system aware).
// --unembed-when-shown takes the settled panel out of the host again, as a
// window of its own over the whole screen: Wine does not draw a child window
// of another process, and a screenshot wants to see what it embedded as.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/win/program_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "sim/plugin/core/plugin_model.h"
#include "ui/control.h"

namespace {

using pravik::sim::PluginModel;
using pravik::sim::PluginReply;

constexpr UINT_PTR kLateReplyTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;

struct Options {
  std::wstring panel;
  std::optional<std::wstring> panelArgs;  // replaces the plug-in's arguments
  std::string printer = "Pravik LX20 Label";
  int imageVersion = 3;
  int pluginVersion = 2;
  std::wstring logFile, hwndFile, reportFile, readyFile;
  bool closeWhenShown = false;
  bool destroyHostWhenShown = false;
  std::vector<std::wstring> clicks;  // captions of panel buttons to click once shown
  bool embed = true;                 // pass the host window with -hparent:
  bool unembedWhenShown = false;
  std::wstring dpiAwareness;         // empty: the program's own
  DWORD runMs = 0;
};

Options g_options;
PluginModel g_model;
HWND g_dialog = nullptr;
HWND g_host = nullptr;
FILE* g_log = nullptr;
DWORD g_panelPid = 0;
bool g_reported = false;
bool g_readySignalled = false;
DWORD g_lastRequestTick = 0;
bool g_enumerated = false;  // the panel asked for the feature list: its load is ending
DWORD g_unembeddedTick = 0;
struct PendingReply {
  HWND to;
  PluginReply reply;
};
std::vector<PendingReply> g_pending;

void SendReply(HWND to, const PluginReply& reply) {
  COPYDATASTRUCT data;
  data.dwData = reply.marker;
  data.cbData = static_cast<DWORD>(reply.bytes.size());
  data.lpData = const_cast<char*>(reply.bytes.data());
  SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(g_dialog), reinterpret_cast<LPARAM>(&data));
}

void OnRequest(HWND panel, const COPYDATASTRUCT* data) {
  std::string payload;
  if (data->cbData > 0 && data->lpData) {
    const char* bytes = static_cast<const char*>(data->lpData);
    payload.assign(bytes, strnlen(bytes, data->cbData));
  }
  uint32_t code = static_cast<uint32_t>(data->dwData);
  if (code == 1) g_enumerated = true;
  g_lastRequestTick = GetTickCount();
  if (g_log) {
    std::string line = pravik::sim::FormatLogLine(code, payload);
    fwrite(line.data(), 1, line.size(), g_log);
    fflush(g_log);
  }
  std::optional<PluginReply> reply = g_model.Answer(code, payload);
  if (!reply) return;
  if (g_model.behaviour.replyDelayMs == 0) {
    SendReply(panel, *reply);
  } else {
    g_pending.push_back({panel, std::move(*reply)});
    SetTimer(g_dialog, kLateReplyTimer, g_model.behaviour.replyDelayMs, nullptr);
  }
}

struct FoundWindows {
  std::vector<std::wstring> captions;
  std::vector<HWND> windows;
};

// A window's text as the user reads it: an access key's marker taken out.
std::wstring Shown(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return pravik::win::Widen(pravik::ui::DisplayText(pravik::win::Narrow(text)));
}

BOOL CALLBACK CollectPanelWindow(HWND hwnd, LPARAM lParam) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != g_panelPid || !IsWindowVisible(hwnd)) return TRUE;
  auto* found = reinterpret_cast<FoundWindows*>(lParam);
  const std::wstring caption = Shown(hwnd);
  WCHAR cls[128] = {};
  GetClassNameW(hwnd, cls, 128);
  RECT r{};
  GetWindowRect(hwnd, &r);
  wchar_t rect[80];
  swprintf(rect, 80, L"\t%ld,%ld,%ld,%ld%ls", r.left, r.top, r.right, r.bottom, IsZoomed(hwnd) ? L" maximised" : L"");
  found->captions.push_back(std::wstring(cls) + L"\t" + caption + rect);
  found->windows.push_back(hwnd);
  return TRUE;
}

// The panel has settled: shown, its settings loaded, and quiet.
void SignalReadyWhenSettled() {
  if (g_readySignalled || !g_reported || !g_enumerated || g_options.readyFile.empty()) return;
  if (GetTickCount() - g_lastRequestTick < 500) return;
  // Drawn anew as a window of its own first.
  if (g_options.unembedWhenShown && GetTickCount() - g_unembeddedTick < 1000) return;
  g_readySignalled = true;
  pravik::win::SignalReady(pravik::win::Narrow(g_options.readyFile));
}

// Reports the panel's visible windows once they appear, embedded or not.
void WatchPanel() {
  SignalReadyWhenSettled();
  if (g_reported || g_panelPid == 0) return;
  FoundWindows found;
  EnumWindows(CollectPanelWindow, reinterpret_cast<LPARAM>(&found));
  // The panel's own top-level windows list their controls after them.
  std::vector<HWND> topLevel = found.windows;
  for (HWND w : topLevel) EnumChildWindows(w, CollectPanelWindow, reinterpret_cast<LPARAM>(&found));
  EnumChildWindows(g_host, CollectPanelWindow, reinterpret_cast<LPARAM>(&found));
  if (found.windows.empty()) return;
  // Report the settled state, not one caught in the middle of the embedding:
  // the same windows at the same places for half a second.
  static std::vector<std::wstring> lastSeen;
  static DWORD stableSince = 0;
  if (found.captions != lastSeen) {
    lastSeen = found.captions;
    stableSince = GetTickCount();
    return;
  }
  if (GetTickCount() - stableSince < 500) return;
  // Clicks before the feature list is known would write nothing.
  if (!g_options.clicks.empty() && !g_enumerated) return;
  g_reported = true;
  if (!g_options.reportFile.empty()) {
    if (FILE* f = _wfopen(g_options.reportFile.c_str(), L"wb")) {
      for (const std::wstring& c : found.captions) {
        std::string line = pravik::win::Narrow(c) + "\n";
        fwrite(line.data(), 1, line.size(), f);
      }
      fclose(f);
    }
  }
  // Plays the user: each named button is clicked as a real click would.
  for (const std::wstring& caption : g_options.clicks) {
    for (HWND w : found.windows) {
      if (caption == Shown(w)) SendMessageW(w, BM_CLICK, 0, 0);
    }
  }
  if (g_options.closeWhenShown) {
    for (HWND w : found.windows) PostMessageW(w, WM_CLOSE, 0, 0);
  }
  if (g_options.destroyHostWhenShown) DestroyWindow(g_host);
  if (g_options.unembedWhenShown) {
    ShowWindow(g_host, SW_HIDE);
    for (HWND w : found.windows) {
      if (GetParent(w) != g_host) continue;
      SetParent(w, nullptr);
      SetWindowLongPtrW(w, GWL_STYLE, (GetWindowLongPtrW(w, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
      SetWindowPos(w, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    g_unembeddedTick = GetTickCount();
  }
}

// The host's awareness, set for this thread before its windows are made.
bool TakeDpiAwareness(const std::wstring& name) {
  if (name.empty()) return true;
  const intptr_t context = name == L"unaware" ? -1 : name == L"system" ? -2 : name == L"permonitorv2" ? -4 : 0;
  if (context == 0) return false;
  using SetThreadContextFn = void*(WINAPI*)(void*);
  const auto set = reinterpret_cast<SetThreadContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  if (set == nullptr) {
    fwprintf(stderr, L"plugin_sim: this system cannot make a host %ls\n", name.c_str());
    return false;
  }
  if (set(reinterpret_cast<void*>(context)) != nullptr) return true;
  // Wine 8 knows per-monitor awareness, not its second version.
  if (context == -4 && set(reinterpret_cast<void*>(-3)) != nullptr) {
    fwprintf(stderr, L"plugin_sim: per-monitor v2 is unknown here; the host is per-monitor (v1)\n");
    return true;
  }
  fwprintf(stderr, L"plugin_sim: this system cannot make a host %ls\n", name.c_str());
  return false;
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA:
      OnRequest(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kLateReplyTimer) {
        KillTimer(hwnd, kLateReplyTimer);
        std::vector<PendingReply> due;
        due.swap(g_pending);
        for (const PendingReply& p : due) SendReply(p.to, p.reply);
      } else if (wParam == kWatchTimer) {
        WatchPanel();
      }
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  // As the driver's property sheet does: the focus it gets goes to the page
  // inside it, the panel.
  if (msg == WM_SETFOCUS) {
    if (HWND page = GetWindow(hwnd, GW_CHILD)) {
      SetFocus(page);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool ParseOptions(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    auto next = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
    if (a == L"--panel") g_options.panel = next();
    else if (a == L"--panel-args") g_options.panelArgs = next();
    else if (a == L"--printer") g_options.printer = pravik::win::Narrow(next());
    else if (a == L"--image-ver") g_options.imageVersion = _wtoi(next().c_str());
    else if (a == L"--oemui-ver") g_options.pluginVersion = _wtoi(next().c_str());
    else if (a == L"--log") g_options.logFile = next();
    else if (a == L"--hwnd-file") g_options.hwndFile = next();
    else if (a == L"--report") g_options.reportFile = next();
    else if (a == L"--ready-file") g_options.readyFile = next();
    else if (a == L"--close-when-shown") g_options.closeWhenShown = true;
    else if (a == L"--destroy-host-when-shown") g_options.destroyHostWhenShown = true;
    else if (a == L"--no-embed") g_options.embed = false;
    else if (a == L"--unembed-when-shown") g_options.unembedWhenShown = true;
    else if (a == L"--dpi-awareness") g_options.dpiAwareness = next();
    else if (a == L"--click") g_options.clicks.push_back(next());
    else if (a == L"--run-ms") g_options.runMs = static_cast<DWORD>(_wtoi(next().c_str()));
    else if (a == L"--no-reply") g_model.behaviour.noReply = true;
    else if (a == L"--marker0") g_model.behaviour.zeroMarker = true;
    else if (a == L"--no-ack") g_model.behaviour.acknowledgeWrites = false;
    else if (a == L"--late") g_model.behaviour.replyDelayMs = static_cast<uint32_t>(_wtoi(next().c_str()));
    else if (a == L"--oversize") g_model.behaviour.oversizeReply = true;
    else if (a == L"--odd-table") g_model.behaviour.oddTable = true;
    else if (a == L"--missing") g_model.Remove(pravik::win::Narrow(next()));
    else if (a == L"--paper") g_model.currentPaper = _wtoi(next().c_str());
    else if (a == L"--set") {
      std::string kv = pravik::win::Narrow(next());
      size_t eq = kv.find('=');
      if (eq == std::string::npos) return false;
      g_model.Set(kv.substr(0, eq), kv.substr(eq + 1));
    } else {
      fwprintf(stderr, L"plugin_sim: unknown argument %ls\n", a.c_str());
      return false;
    }
  }
  return true;
}

HWND MakeWindow(const wchar_t* cls, WNDPROC proc, const wchar_t* title, DWORD style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = cls;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, cls, title, style, 40, 40, 1000, 760, nullptr, nullptr, wc.hInstance, nullptr);
}

// The plug-in's command line: the printer name is one quoted token.
std::wstring PanelCommandLine() {
  if (g_options.panelArgs) return L"\"" + g_options.panel + L"\" " + *g_options.panelArgs;
  wchar_t numbers[160];
  swprintf(numbers, 160, L" -hdialog:%x -hparent:%x -image_ver:%d -oemui_ver:%d ",
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_dialog)),
           g_options.embed ? static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_host)) : 0u, g_options.imageVersion,
           g_options.pluginVersion);
  return L"\"" + g_options.panel + L"\"" + numbers + L"\"-printer:" + pravik::win::Widen(g_options.printer) + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (!ParseOptions(argc, argv) || !TakeDpiAwareness(g_options.dpiAwareness)) return 2;
  if (!g_options.logFile.empty()) g_log = _wfopen(g_options.logFile.c_str(), L"ab");

  g_host = MakeWindow(L"PravikPluginHost", HostProc, L"Pravik LX20 Printing Preferences",
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE);
  g_dialog = MakeWindow(L"PravikPluginDialog", DialogProc, L"Pravik plug-in dialog", WS_OVERLAPPEDWINDOW);
  if (!g_host || !g_dialog) return 3;

  if (!g_options.hwndFile.empty()) {
    if (FILE* f = _wfopen(g_options.hwndFile.c_str(), L"wb")) {
      fprintf(f, "%x %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_dialog)),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_host)));
      fclose(f);
    }
  }

  pravik::win::ScopedProcess panel;
  if (!g_options.panel.empty()) {
    std::wstring cmd = PanelCommandLine();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(g_options.panel.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &started)) {
      fwprintf(stderr, L"plugin_sim: cannot start %ls (error %lu)\n", g_options.panel.c_str(), GetLastError());
      return 3;
    }
    panel = pravik::win::ScopedProcess(started);
    g_panelPid = panel.id();
    SetTimer(g_dialog, kWatchTimer, 50, nullptr);
  }

  DWORD start = GetTickCount();
  int exitCode = 0;
  HANDLE panelProcess = panel.get();
  for (;;) {
    DWORD wait = INFINITE;
    if (g_options.runMs) {
      DWORD elapsed = GetTickCount() - start;
      if (elapsed >= g_options.runMs) break;
      wait = g_options.runMs - elapsed;
    }
    DWORD count = panelProcess ? 1 : 0;
    DWORD rc = MsgWaitForMultipleObjects(count, &panelProcess, FALSE, wait, QS_ALLINPUT);
    if (panelProcess && rc == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(panelProcess, &code);
      exitCode = static_cast<int>(code);
      break;
    }
    MSG msg;
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) quit = true;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (quit) break;
  }
  if (panelProcess) {
    // Out of time with the panel still running: end it, as the plug-in does.
    if (WaitForSingleObject(panelProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(panelProcess, 0);
      exitCode = 4;
    }
  }
  if (!g_reported && !g_options.reportFile.empty()) {
    if (FILE* f = _wfopen(g_options.reportFile.c_str(), L"wb")) {
      fputs("no window\n", f);
      fclose(f);
    }
  }
  if (g_log) fclose(g_log);
  return exitCode;
}
