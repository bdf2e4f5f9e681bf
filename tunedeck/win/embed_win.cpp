#include "tunedeck/win/embed_win.h"

#include "ui/win/dpi.h"
#include "ui/win/form_peer.h"

namespace pravik::tunedeck::win {
namespace {

using GetWindowContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
using SetThreadContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
using AwarenessOfFn = int(WINAPI*)(DPI_AWARENESS_CONTEXT);  // DPI_AWARENESS
using ContextsEqualFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
using DpiForWindowFn = UINT(WINAPI*)(HWND);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, beyond the headers' baseline.
const auto kPerMonitorV2Context = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4);

struct DpiCalls {
  GetWindowContextFn windowContext;
  SetThreadContextFn setThreadContext;
  AwarenessOfFn awarenessOf;
  ContextsEqualFn contextsEqual;
  DpiForWindowFn dpiForWindow;
  bool Present() const { return windowContext && setThreadContext && awarenessOf && contextsEqual && dpiForWindow; }
};

template <typename Fn>
Fn Find(HMODULE user32, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

const DpiCalls& Calls() {
  static const DpiCalls calls = [] {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return DpiCalls{Find<GetWindowContextFn>(user32, "GetWindowDpiAwarenessContext"),
                    Find<SetThreadContextFn>(user32, "SetThreadDpiAwarenessContext"),
                    Find<AwarenessOfFn>(user32, "GetAwarenessFromDpiAwarenessContext"),
                    Find<ContextsEqualFn>(user32, "AreDpiAwarenessContextsEqual"),
                    Find<DpiForWindowFn>(user32, "GetDpiForWindow")};
  }();
  return calls;
}

std::optional<DpiAwareness> AwarenessOf(DPI_AWARENESS_CONTEXT context) {
  if (context == nullptr) return std::nullopt;
  switch (Calls().awarenessOf(context)) {
    case 0: return DpiAwareness::kUnaware;
    case 1: return DpiAwareness::kSystem;
    case 2:
      return Calls().contextsEqual(context, kPerMonitorV2Context) ? DpiAwareness::kPerMonitorV2
                                                                   : DpiAwareness::kPerMonitor;
  }
  return std::nullopt;
}

}  // namespace

HostDpiFacts ReadHostDpi(HWND host) {
  HostDpiFacts facts;
  facts.systemDpi = ui::win::WindowDpi(nullptr);
  facts.callsPresent = Calls().Present();
  if (!facts.callsPresent || host == nullptr || !IsWindow(host)) return facts;
  facts.hostAwareness = AwarenessOf(Calls().windowContext(host));
  facts.hostDpi = static_cast<int>(Calls().dpiForWindow(host));
  return facts;
}

EmbedDpi TakeHostDpiAwareness(HWND host) {
  const EmbedDpi choice = ChooseEmbedDpi(ReadHostDpi(host));
  // The host's own context, as it is: its v1 or v2 flavour included.
  if (choice.threadAwareness) Calls().setThreadContext(Calls().windowContext(host));
  return choice;
}

void EmbedForm(HWND form, HWND host, int formDpi) {
  // A top-level window given a parent must become a child window, or it is
  // neither drawn nor clipped as part of the host.
  LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
  SetWindowLongPtrW(form, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
  SetParent(form, host);
  // Made as a window of its own on the primary display; from here on it is
  // drawn at the host's scale.
  if (ui::win::FormPeer* peer = ui::win::FormPeer::Of(form); peer != nullptr) peer->Rescale(formDpi);
  SetWindowPos(form, nullptr, 0, 0, 640, 480, SWP_SHOWWINDOW);
  // Minimising first makes the maximise measure the new parent's client area.
  ShowWindow(form, SW_MINIMIZE);
  ShowWindow(form, SW_SHOWMAXIMIZED);
}

}  // namespace pravik::tunedeck::win
