/*
 * Runs the plugin simulator for a test, finds controls in a panel and exchanges channel messages
 * with a dialog. PluginSimProcess starts the program with a log and a handle file in a folder of
 * its own, and waits until the handle file names the windows. ChannelPanel sends requests with its
 * form's window as the sender; replies reach that form, which stores them in the channel.
 */
#include "tests/support/win/sim_process.h"

#include "common/win/process_runner_win.h"
#include "common/win/unicode.h"
#include "tests/support/win/child_process.h"
#include "tunedeck/win/channel_win.h"
#include "tunedeck/win/window_handle.h"
#include "ui/win/win_platform.h"

#include <cstdio>
#include <sstream>

namespace pravik::testing {

std::wstring ProgramFolder() { return pravik::win::Widen(pravik::win::ProgramFolder()); }

namespace {

std::wstring UniqueTempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test processes running side by side apart, the counter the folders within
  // one process.
  static int counter = 0;
  std::wstring dir = std::wstring(temp) + L"pravik-sim-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(++counter) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

}  // namespace

PluginSimProcess::PluginSimProcess(const std::wstring& extraArgs) : dir_(UniqueTempFolder()) {
  logFile_ = dir_ + L"requests.log";
  hwndFile_ = dir_ + L"hwnd.txt";
  // Wine reuses process ids: a killed run may have left this folder's files,
  // and the simulator appends to its log.
  DeleteFileW(logFile_.c_str());
  // A leftover handle file would be read below as the windows of this simulator.
  DeleteFileW(hwndFile_.c_str());
  std::wstring exe = ProgramFolder() + L"plugin_sim.exe";
  std::wstring cmd =
      L"\"" + exe + L"\" --log \"" + logFile_ + L"\" --hwnd-file \"" + hwndFile_ + L"\" --run-ms 120000 " + extraArgs;
  process_ = StartChild(exe, cmd);
  if (!process_) return;
  // The simulator writes its handles once its windows exist; the bound only
  // matters when it never does.
  for (int i = 0; i < 1200 && dialog_ == nullptr; ++i) {
    if (FILE* f = _wfopen(hwndFile_.c_str(), L"rb")) {
      unsigned dialog = 0, host = 0;
      // Until both numbers can be read the loop tries again, at most 1200 times 25 ms, which is 30
      // s.
      if (fscanf(f, "%x %x", &dialog, &host) == 2) {
        dialog_ = tunedeck::win::ToHwnd(dialog);
        host_ = tunedeck::win::ToHwnd(host);
      }
      fclose(f);
    }
    if (dialog_ == nullptr) Sleep(25);
  }
  if (dialog_ == nullptr) fprintf(stderr, "plugin_sim.exe started but showed no window within 30 s\n");
}

PluginSimProcess::~PluginSimProcess() {
  if (process_) {
    if (host_) PostMessageW(host_, WM_CLOSE, 0, 0);
    // The files are deleted only after the process has ended, as an open log may not be removable.
    // Without a host window nothing asks it to close, so the wait can run its full 5 s.
    if (WaitForSingleObject(process_.get(), 5000) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 1);
  }
  DeleteFileW(logFile_.c_str());
  DeleteFileW(hwndFile_.c_str());
  RemoveDirectoryW(dir_.c_str());
}

std::vector<std::string> PluginSimProcess::LogLines() const {
  std::vector<std::string> lines;
  FILE* f = _wfopen(logFile_.c_str(), L"rb");
  if (!f) return lines;
  std::string content;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
  fclose(f);
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

namespace {

struct PanelSearch {
  bool bars;
  HWND found = nullptr;
  // The top edge of the bar found, or the area of the pane found.
  long best = 0;
};

BOOL CALLBACK LookInPanel(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<PanelSearch*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t cls[64];
  GetClassNameW(window, cls, 64);
  RECT r;
  GetWindowRect(window, &r);
  if (s->bars) {
    // The topmost enabled bar wins: tops of 300, 120 and 200 give 120. The first is taken whatever
    // its top, since best starts at 0.
    if (std::wstring(cls) == L"msctls_trackbar32" && IsWindowEnabled(window) && (!s->found || r.top < s->best)) {
      s->found = window;
      s->best = r.top;
    }
  } else {
    const long area = (r.right - r.left) * (r.bottom - r.top);
    // The largest pane without children wins: 200 x 100 beats 300 x 50.
    if (std::wstring(cls) == L"PravikPane" && GetWindow(window, GW_CHILD) == nullptr && area > s->best) {
      s->found = window;
      s->best = area;
    }
  }
  return TRUE;
}

HWND FindInPanel(HWND panel, bool bars) {
  PanelSearch search{bars};
  // With a null parent EnumChildWindows would go through the top-level windows of the desktop
  // instead.
  if (panel != nullptr) EnumChildWindows(panel, LookInPanel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

HWND PanelBlacknessBar(HWND panel) { return FindInPanel(panel, true); }
HWND PanelPreview(HWND panel) { return FindInPanel(panel, false); }

ChannelPanel::ChannelPanel(HWND dialog)
    : app(std::make_unique<ui::Application>(std::make_unique<ui::win::Win32Platform>())),
      transport([this, dialog](uint32_t code, const std::string& payload) {
        // The form is looked up at each send, as it is created only in the constructor's body.
        tunedeck::win::SendCopyData(dialog, reinterpret_cast<HWND>(form->Handle()), code, payload);
      }),
      channel(transport, codec, "Pravik LX20 Label") {
  form = app->CreateForm<ui::Form>();
  // Stores the channel's replies, as the panel does.
  form->OnCopyData = [this](ui::Form&, uintptr_t marker, const void* data, size_t length) {
    channel.StoreReply(static_cast<uint32_t>(marker), data, length);
  };
}

ChannelPanel::~ChannelPanel() = default;

}  // namespace pravik::testing
