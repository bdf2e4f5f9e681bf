// The settings panel's entry: language, command line, run-or-stop, forms.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/win/language_win.h"
#include "common/win/unicode.h"
#include "tunedeck/feature_channel.h"
#include "tunedeck/startup.h"
#include "tunedeck/win/channel_win.h"
#include "tunedeck/win/embed_win.h"

namespace pravik::tunedeck {
namespace {

StartupParams g_params;
pravik::win::SystemAnsiCodec g_codec;
std::unique_ptr<win::CopyDataTransport> g_transport;
std::unique_ptr<FeatureChannel> g_channel;

std::vector<std::string> AnsiArguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(pravik::win::WideToAnsi(argv[i]));
  LocalFree(argv);
  return args;
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA:
      // Replies are stored, then the message goes on to the default handling.
      if (g_channel) win::StoreCopyDataReply(*g_channel, lParam);
      break;
    case WM_PAINT: {
      // Until the form library lays the form out, show its caption.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      wchar_t caption[128];
      GetWindowTextW(hwnd, caption, 128);
      RECT r;
      GetClientRect(hwnd, &r);
      DrawTextW(dc, caption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreateMainForm(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"TfrmMain";
  RegisterClassExW(&wc);
  std::wstring caption = g_params.UseEnglish ? L"PrinterManagement" : L"\u6253\u5370\u673A\u7BA1\u7406";
  return CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, caption.c_str(), WS_POPUP,
                         0, 0, 640, 480, nullptr, nullptr, instance, nullptr);
}

int Run(HINSTANCE instance) {
  g_params.UseEnglish = pravik::win::DecideLanguage();
  ParseCommandLine(AnsiArguments(), g_codec, g_params);
  if (!ShouldRun(g_params)) return 0;

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  g_transport = std::make_unique<win::CopyDataTransport>(reinterpret_cast<HWND>(static_cast<uintptr_t>(g_params.DialogWindow)),
                                                         win::PumpOneMessage);
  g_channel = std::make_unique<FeatureChannel>(*g_transport, g_codec, g_params.PrinterName);
  HWND mainForm = CreateMainForm(instance);
  g_transport->SetReplyWindow(mainForm);
  if (g_params.ParentWindow != 0) {
    win::EmbedForm(mainForm, reinterpret_cast<HWND>(static_cast<uintptr_t>(g_params.ParentWindow)));
  } else {
    ShowWindow(mainForm, SW_SHOWMAXIMIZED);
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace
}  // namespace pravik::tunedeck

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    pravik::tunedeck::Run(instance);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, pravik::win::Widen(e.what()).c_str(), L"tunedeck", MB_OK | MB_ICONERROR);
  }
  // The panel's exit code is 0 in every case.
  return 0;
}
