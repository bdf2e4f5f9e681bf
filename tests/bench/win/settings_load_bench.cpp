// The panel's settings load against the plug-in simulator, beside the same
// requests sent as bare WM_COPYDATA round trips (SendMessage to the
// simulator's dialog, its reply stored by a plain window procedure), in one
// run: the ratio is what the panel adds to the messages themselves. The
// panel is the real one (its forms, the feature channel, the paper list on
// Wine's spooler, the preview); only its surroundings are the test stand-ins.
// Then the panel's own part of a load: the same load with the plug-in's
// answers delivered in-process at once, no message between processes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/win/spooler_win.h"
#include "sim/plugin/core/plugin_model.h"
#include "tests/bench/win/bench_clock.h"
#include "tests/support/panel_fakes.h"
#include "tests/support/win/sim_process.h"
#include "tunedeck/captions.h"
#include "tunedeck/panel.h"
#include "tunedeck/win/channel_win.h"
#include "ui/win/win_platform.h"

namespace {

using namespace pravik;
using pravik::bench::Millis;

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// Times `f` `rounds` times, the runs of both kinds interleaved by the caller.
double TimeOnce(const std::function<void()>& f) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  f();
  QueryPerformanceCounter(&end);
  return Millis(start, end);
}

uint32_t g_bareReplies = 0;

LRESULT CALLBACK BareReplyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    static std::vector<char> reply(1u << 20);
    std::memcpy(reply.data(), data->lpData, std::min<size_t>(data->cbData, reply.size()));
    ++g_bareReplies;
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND BareReplyWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = BareReplyProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PravikBareReply";
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

}  // namespace

int main() {
  testing::PluginSimProcess sim;
  if (!sim.started()) {
    std::fprintf(stderr, "settings_load_bench: the plug-in simulator did not start\n");
    return 1;
  }
  ui::Application app(std::make_unique<ui::win::Win32Platform>());
  testing::RecordingConsole console;
  CaptionEngine captions(tunedeck::CaptionTable(), true, console, MissLines::FormNarrowComponentsWide);
  tunedeck::StartupParams params;
  params.UseEnglish = true;
  testing::FakePanelSystem system;
  testing::NoUsbPort usb;
  pravik::win::WinSpooler spooler;
  win::SystemAnsiCodec codec;
  std::vector<std::pair<uint32_t, std::string>> requests;
  sim::PluginModel inProcess;
  bool answerInProcess = false;
  tunedeck::TfrmMain* mainForm = nullptr;
  tunedeck::Panel panel(params, {system, usb, spooler, codec, captions},
                        [&](uintptr_t mainWindow, uint32_t code, const std::string& payload) {
                          requests.emplace_back(code, payload);
                          if (!answerInProcess) {
                            tunedeck::win::SendCopyData(sim.dialog(), reinterpret_cast<HWND>(mainWindow), code,
                                                        payload);
                          } else if (const auto reply = inProcess.Answer(code, payload)) {
                            mainForm->CopyDataReceived(reply->marker, reply->bytes.data(), reply->bytes.size());
                          }
                        });
  panel.CreateForms(app);
  tunedeck::TfrmMain& main = panel.Main();
  mainForm = &main;
  main.HandleNeeded();
  const HWND bare = BareReplyWindow();

  constexpr int kRounds = 30;
  std::vector<double> load, roundTrips;
  int timeouts = 0;
  size_t perLoad = 0;
  for (int i = 0; i < kRounds; ++i) {
    requests.clear();
    load.push_back(TimeOnce([&] { main.LoadSettings(); }));
    timeouts += panel.Channel().TimedOut() ? 1 : 0;
    perLoad = requests.size();
    const auto sent = requests;
    g_bareReplies = 0;
    roundTrips.push_back(TimeOnce([&] {
      for (const auto& [code, payload] : sent) tunedeck::win::SendCopyData(sim.dialog(), bare, code, payload);
    }));
    if (g_bareReplies == 0) ++timeouts;
    while (app.HandleMessage(0)) {
    }
  }
  // Where the rest goes: the panel's own work, the paper list (the
  // spooler's forms and the current paper) and the preview drawn at the end.
  answerInProcess = true;
  std::vector<double> own, papers, preview;
  for (int i = 0; i < kRounds; ++i) {
    own.push_back(TimeOnce([&] { main.LoadSettings(); }));
    papers.push_back(TimeOnce([&] { main.RefreshPaperList(); }));
    preview.push_back(TimeOnce([&] { main.Preview().RenderPreview(); }));
  }
  const double ratio = Median(load) / Median(roundTrips);
  std::printf("settings load, %zu requests: median %.2f ms, min %.2f ms\n", perLoad, Median(load),
              *std::min_element(load.begin(), load.end()));
  std::printf("the same requests as bare WM_COPYDATA round trips: median %.2f ms, min %.2f ms\n", Median(roundTrips),
              *std::min_element(roundTrips.begin(), roundTrips.end()));
  std::printf("the panel's own part of a load (answers in-process): median %.2f ms; of it paper list %.2f ms,"
              " preview %.2f ms\n",
              Median(own), Median(papers), Median(preview));
  std::printf("settings_load_ratio=%.2f (of the fastest runs: %.2f; timeouts: %d)\n", ratio,
              *std::min_element(load.begin(), load.end()) / *std::min_element(roundTrips.begin(), roundTrips.end()),
              timeouts);
  return timeouts == 0 ? 0 : 1;
}
