#include "ui/win/win_platform.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/win/process_runner_win.h"
#include "common/win/unicode.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/timer.h"
#include "ui/win/form_peer.h"
#include "ui/win/gdi_canvas.h"
#include "ui/win/wic_picture.h"
#include "ui/win/peer_factory.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {
namespace {

const wchar_t kUtilityClass[] = L"PravikUtility";
constexpr UINT kRunPosted = WM_APP + 1;

// Null for a missing form and for one that has no peer yet.
HWND HandleOf(const Form* form) {
  return form != nullptr && form->GetPeer() != nullptr ? reinterpret_cast<HWND>(form->GetPeer()->Handle()) : nullptr;
}

// The windows a modal dialog or box takes out of the user's reach, given
// back when it ends. The thread's own top-level windows are the usual ones;
// a form embedded in a host's window is a child there, so EnumThreadWindows
// does not list it, and the host's top-level window belongs to another
// thread or process: both are added, or the embedded panel and its host
// take clicks behind the dialog.
class ModalSet {
 public:
  // `keep`: the modal window itself, or the top-level window a box's owner
  // lies in (the box disables and enables that one itself).
  ModalSet(HWND keep, bool threadWindows) : keep_(keep) {
    if (threadWindows) EnumThreadWindows(GetCurrentThreadId(), DisableThreadWindow, reinterpret_cast<LPARAM>(this));
    Application& app = Application::Current();
    for (size_t i = 0; i < app.ComponentCount(); ++i) {
      HWND form = HandleOf(dynamic_cast<const Form*>(&app.Components(i)));
      // The cast gives null for components that are not forms. Forms without WS_CHILD are left to
      // the thread enumeration.
      if (form == nullptr || (GetWindowLongPtrW(form, GWL_STYLE) & WS_CHILD) == 0) continue;
      Disable(form);
      Disable(GetAncestor(form, GA_ROOT));
    }
  }
  ~ModalSet() { Enable(true); }
  ModalSet(const ModalSet&) = delete;
  ModalSet& operator=(const ModalSet&) = delete;

  // Keeps the list, so that RunModal can release the windows and take the same ones back.
  void Enable(bool enabled) {
    for (HWND w : disabled_) EnableWindow(w, enabled);
  }

 private:
  static BOOL CALLBACK DisableThreadWindow(HWND window, LPARAM param) {
    auto* set = reinterpret_cast<ModalSet*>(param);
    if (IsWindowVisible(window)) set->Disable(window);
    return TRUE;
  }
  void Disable(HWND window) {
    // A window that is already disabled is not recorded. So a nested set does not give back what
    // an outer one holds, and a window met twice is listed once.
    if (window == nullptr || window == keep_ || !IsWindowEnabled(window)) return;
    EnableWindow(window, FALSE);
    disabled_.push_back(window);
  }

  HWND keep_;
  std::vector<HWND> disabled_;
};

// The system's open or save dialog: the filter's "|" become the NULs the
// dialog wants, the file name a buffer of the longest path; the chosen file,
// or nothing when the user cancels.
std::optional<std::string> RunFileDialog(BOOL(WINAPI* run)(OPENFILENAMEW*), std::string_view filterText,
                                         std::string_view fileName, std::string_view defaultExt, DWORD flags) {
  std::wstring filter = pravik::win::Widen(filterText);
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  // The list must end in two NULs. "Text|*.txt" becomes "Text", NUL, "*.txt", NUL, and c_str
  // supplies the second.
  filter.push_back(L'\0');
  const std::wstring ext = pravik::win::Widen(defaultExt);
  std::wstring file = pravik::win::Widen(fileName);
  file.resize(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  // The dialog disables its owner while it is open.
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags = flags;
  // Zero stands for a failed dialog as well as a cancelled one.
  if (!run(&ofn)) return std::nullopt;
  // Reading through c_str stops at the first NUL and drops the unused rest of the buffer.
  return pravik::win::Narrow(file.c_str());
}

}  // namespace

Win32Platform::Win32Platform() : factory_(std::make_unique<WinPeerFactory>()) {
  INITCOMMONCONTROLSEX icc{
      sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
  // Registers the common control classes, among them the tab control and the track bar, before any
  // peer creates one.
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = UtilityProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kUtilityClass;
  RegisterWindowClass(wc);
  utility_ = CreateWindowExW(0, kUtilityClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (utility_ == nullptr) {
    // The code is read at once, before another call can overwrite it.
    const DWORD code = GetLastError();
    throw WindowError("Cannot create the application's message window", code);
  }
  // Messages sent during creation find no pointer yet, and UtilityProc passes them to the default
  // procedure.
  SetWindowLongPtrW(utility_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Platform::~Win32Platform() { DestroyWindow(utility_); }

LRESULT CALLBACK Win32Platform::UtilityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr && msg == WM_TIMER) {
    // KillTimer does not remove a tick already in the queue. Looking up the id drops such a late
    // tick instead of firing a stopped timer.
    auto it = self->timers_.find(wParam);
    if (it != self->timers_.end()) it->second->Fire();
    return 0;
  }
  if (self != nullptr && msg == kRunPosted) {
    self->RunPosted();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

Size Win32Platform::TextExtent(const Font& font, std::string_view text) { return MeasureText(font, text); }

void Win32Platform::StartTimer(Timer& timer) {
  // Each start takes a new number, so a late tick of an earlier run cannot fire the restarted
  // timer.
  UINT_PTR id = nextTimer_++;
  timers_[id] = &timer;
  SetTimer(utility_, id, timer.Interval(), nullptr);
}

void Win32Platform::StopTimer(Timer& timer) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second != &timer) continue;
    KillTimer(utility_, it->first);
    timers_.erase(it);
    // The iterator is invalid after the erase, so the loop must end here.
    return;
  }
}

void Win32Platform::Process(MSG& msg) {
  if (msg.message == WM_QUIT) {
    // Records the quit, so that a later Quit call does not post a second one.
    quitPosted_ = true;
    Application::Current().Terminate();
    return;
  }
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool Win32Platform::PreTranslate(MSG& msg) {
  FormPeer* peer = FormPeer::Of(msg.hwnd);
  if (peer == nullptr) return false;
  Form& form = peer->GetForm();
  if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && form.KeyPreview() && form.OnKeyDown) {
    auto key = static_cast<uint16_t>(msg.wParam);
    Application::Current().Guard([&] { form.OnKeyDown(form, key); });
    if (key == 0) return true;
    msg.wParam = key;
  }
  // Ctrl+Tab switches pages wherever the focus is on the form.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    bool switched = false;
    Application::Current().Guard([&] { switched = form.UserSwitchPage(GetKeyState(VK_SHIFT) >= 0); });
    if (switched) {
      SendMessageW(peer->Hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      return true;
    }
  }
  return IsDialogMessageW(peer->Hwnd(), &msg) != FALSE;
}

// Handles at most one message from the queue. False means that nothing came within the timeout; a
// timeout of 0 only looks and does not wait.
bool Win32Platform::HandleMessage(uint32_t timeoutMs) {
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    Process(msg);
    return true;
  }
  if (timeoutMs == 0) return false;
  // MWMO_INPUTAVAILABLE also wakes for input that was seen earlier but is still queued, which the
  // wait would otherwise sleep through.
  DWORD wait = MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs == kInfinite ? INFINITE : timeoutMs, QS_ALLINPUT,
                                           MWMO_INPUTAVAILABLE);
  if (wait == WAIT_TIMEOUT) return false;
  // What woke the wait may have been a message sent from elsewhere, which
  // PeekMessage handles without returning it.
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) Process(msg);
  return true;
}

void Win32Platform::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    Process(msg);
    // Leaves the rest of the queue alone once the program is ending.
    if (msg.message == WM_QUIT) return;
  }
}

void Win32Platform::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  // Posted after the lock is released, so the receiving thread does not run into a mutex still
  // held here.
  PostMessageW(utility_, kRunPosted, 0, 0);
}

// One signal empties the whole queue in order, including work added meanwhile; signals left over
// find it empty and do nothing.
void Win32Platform::RunPosted() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (work_.empty()) return;
      work = std::move(work_.front());
      work_.pop_front();
    }
    // Runs without the lock, so the work may itself call Post.
    Application::Current().Guard(work);
  }
}

void Win32Platform::Quit() {
  if (quitPosted_) return;
  quitPosted_ = true;
  PostQuitMessage(0);
}

void Win32Platform::RunModal(Form& form) {
  ModalSet set(reinterpret_cast<HWND>(form.Handle()), true);
  Application& app = Application::Current();
  for (;;) {
    // A terminating application cancels the dialog, so that nested modal loops unwind.
    if (app.Terminated()) form.SetModalResult(ModalResult::Cancel);
    if (form.ModalResult() != ModalResult::None || !form.Visible()) {
      // The owner is enabled again before the dialog hides, so that it
      // becomes the active window.
      set.Enable(true);
      if (form.TryEndModal()) return;
      // The form refused to close, so the other windows are disabled again and the loop goes on.
      set.Enable(false);
    }
    // The conditions above are looked at again only after something has arrived.
    HandleMessage(kInfinite);
  }
}

int Win32Platform::ShowMessageBox(const Form* owner, std::string_view text, std::string_view caption, uint32_t flags) {
  HWND ownerWindow = HandleOf(owner);
  // False skips the thread's other windows: only embedded forms and their hosts are disabled,
  // until the box has closed.
  const ModalSet set(ownerWindow != nullptr ? GetAncestor(ownerWindow, GA_ROOT) : nullptr, false);
  return MessageBoxW(ownerWindow, pravik::win::Widen(text).c_str(), pravik::win::Widen(caption).c_str(), flags);
}

bool Win32Platform::ExecuteOpenDialog(OpenPictureDialog& dialog) {
  const std::optional<std::string> file =
      RunFileDialog(GetOpenFileNameW, dialog.Filter(), dialog.FileName(), "",
                    OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING);
  // On cancel the dialog object keeps its old file name.
  if (!file) return false;
  dialog.SetFileName(*file);
  return true;
}

bool Win32Platform::ExecuteSaveDialog(SaveDialog& dialog) {
  const std::optional<std::string> file =
      RunFileDialog(GetSaveFileNameW, dialog.Filter(), dialog.FileName(), dialog.DefaultExt(),
                    OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING);
  if (!file) return false;
  dialog.SetFileName(*file);
  return true;
}

Bitmap Win32Platform::LoadPicture(const std::string& path) {
  return ReadPicture(path);
}

// The program's file name without folder and last extension: "C:\Tools\Setup.v2.exe" gives
// "Setup.v2".
std::string Win32Platform::Title() {
  std::string name = pravik::win::ProgramPath();
  size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace pravik::ui::win
