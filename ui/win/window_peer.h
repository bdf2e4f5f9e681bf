// The Win32 side of a control: its window, one window procedure for every
// window we make or subclass, and the model's state mirrored both ways. The
// model is the truth: windows report what the user did through the
// control's User* entry points, and the model's changes come back as
// Changed(aspect).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <stdexcept>
#include <string>

#include "ui/control.h"
#include "ui/peer.h"
#include "ui/win/dpi.h"

namespace pravik::ui::win {

// A window class that cannot be registered or a window that cannot be made:
// the form would never appear and every later call on it would do nothing,
// so this ends in the last-chance error box, with the system's error code.
class WindowError : public std::runtime_error {
 public:
  WindowError(const std::string& what, DWORD code)
      : std::runtime_error(what + " (system error " + std::to_string(code) + ")"), code_(code) {}
  DWORD Code() const { return code_; }

 private:
  DWORD code_;
};

// Registers a window class; one that exists already is fine. Throws
// WindowError when the system refuses it.
void RegisterWindowClass(const WNDCLASSEXW& wc);

class WindowPeer : public Peer {
 public:
  ~WindowPeer() override;
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;

  uintptr_t Handle() const override { return reinterpret_cast<uintptr_t>(hwnd_); }
  HWND Hwnd() const { return hwnd_; }
  void Changed(Aspect aspect) override;
  void Detach() override { detached_ = true; }
  Control& Model() const { return control_; }

  static WindowPeer* FromHwnd(HWND hwnd);

  // Notifications that the parent window passes on to the control that
  // sent them. True when handled.
  virtual bool OnCommand(WORD code) { return false; }
  virtual bool OnNotify(NMHDR& header, LRESULT& result) { return false; }
  virtual void OnScroll(WORD code) {}
  virtual bool OnDrawItem(DRAWITEMSTRUCT& item) { return false; }
  // Sets up the DC for the control's text and returns its background brush.
  virtual HBRUSH OnCtlColor(HDC dc);

  int Dpi() const override { return dpi_; }
  const Peer* PlaceAfter(const Peer* previous, bool groupStart) override;
  // A new DPI: sizes and font are put on the window again.
  void SetDpi(int dpi);
  int S(int value) const { return Scale(value, dpi_); }
  RECT ScaledRect(const Rect& r) const { return {S(r.Left), S(r.Top), S(r.Right), S(r.Bottom)}; }

 protected:
  explicit WindowPeer(Control& control);

  // A child window of a system class, subclassed, or of our own class when
  // className is null; made hidden and then given the control's state. It
  // goes into the parent control's window unless `parent` names another.
  // Controls that Tab stops at (Control::TabStop) get WS_TABSTOP.
  void CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent = nullptr);
  // The control's place in its parent window's client area, in 96-DPI units.
  virtual Rect WindowBounds() const { return control_.BoundsRect(); }
  // A window of our own class (forms).
  void CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, HMENU menu);
  // Puts the whole state of the control on the window.
  void ApplyAll();
  // The kind's own handling of a change; false leaves it to ApplyCommon.
  virtual bool Apply(Aspect aspect) { return false; }
  // Bounds, visibility, enabled state, caption, font, colour and focus as
  // every child window takes them.
  void ApplyCommon(Aspect aspect);
  virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The class's own handling.
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);

  // Changes pushed to the window make it send notifications of its own;
  // while a Sync lives they are not taken as user input.
  class Sync {
   public:
    explicit Sync(WindowPeer& peer) : peer_(peer) { ++peer_.syncing_; }
    ~Sync() { --peer_.syncing_; }
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;

   private:
    WindowPeer& peer_;
  };
  bool Syncing() const { return syncing_ > 0; }

  Control& control_;
  HWND hwnd_ = nullptr;

 private:
  friend LRESULT CALLBACK Trampoline(HWND, UINT, WPARAM, LPARAM);
  void ShowPopupMenu(LPARAM screenPoint);

  WNDPROC original_ = nullptr;  // the system class's procedure; null for ours
  bool detached_ = false;
  int syncing_ = 0;
  int dpi_ = 96;
};

LRESULT CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Our window classes: the panes we draw ourselves, and one per form class,
// named after it as the form designer's windows are ("TfrmMain").
extern const wchar_t kPaneClass[];
void RegisterClasses();
const wchar_t* FormWindowClass(const std::string& className);

}  // namespace pravik::ui::win
