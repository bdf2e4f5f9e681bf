/*
 * Answers a screen reader with the system's accessible object for a window, wrapped so that the
 * name and role can come from the control. AnswersForItself tells whether a control needs this;
 * AccessibleAnswer then makes the system's object, wraps it in a NamedAccessible and turns that
 * into the message result. The wrapper answers name and role queries about the window itself and
 * forwards the other IAccessible calls. It lives by its reference count and holds one reference to
 * the system's object until it is destroyed.
 */
#include "ui/win/accessible.h"

#include <oleacc.h>

#include <string>

#include "common/win/unicode.h"

namespace pravik::ui::win {
namespace {

// The system's object for the window, with the name and role of ours. The
// name and role are taken when the object is made: a reader asks again for
// a window it meets again.
class NamedAccessible : public IAccessible {
 public:
  // Takes over the caller's reference to `inner` without an AddRef; the destructor gives it back.
  NamedAccessible(IAccessible* inner, std::wstring name, long role) : inner_(inner), name_(std::move(name)), role_(role) {}
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  // IUnknown. Interfaces beside IAccessible (IEnumVARIANT, IOleWindow) are
  // the system object's own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three.
    // Passing any of them on to the inner object would hand the reader an object without our name
    // and role.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  // The count is kept in a local because no member may be read after `delete this`.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return inner_->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override {
    return inner_->Invoke(id, riid, lcid, flags, params, result, exception, argError);
  }

  // IAccessible: the name and role of the window itself are ours.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Parts inside the window, such as the items of a list, keep the system's names, and so does
    // the window when the model gives it none.
    if (!IsSelf(child) || name_.empty()) return inner_->get_accName(child, name);
    if (name == nullptr) return E_POINTER;
    *name = SysAllocString(name_.c_str());
    // The string passes to the caller, who frees it; SysAllocString returns null when memory runs
    // out.
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // A role of 0 means the control asked for none, so the system's stands.
    if (!IsSelf(child) || role_ == 0) return inner_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = role_;
    return S_OK;
  }
  // From here on the calls go to the inner object with their arguments and results unchanged, so
  // its own checks and error codes apply.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return inner_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return inner_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return inner_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return inner_->get_accSelection(children); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return inner_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
  // This does not touch name_, so a non-empty name_ is still what get_accName gives for the window
  // itself.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  // Private, so that the object can be neither put on the stack nor deleted from outside: Release
  // is the way to end it.
  ~NamedAccessible() { inner_->Release(); }
  // The type is tested first because lVal shares its storage with the VARIANT's other value types
  // and means nothing under another tag.
  static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

  IAccessible* inner_;
  std::wstring name_;
  long role_;
  // Starts at one for the maker, who must call Release when done.
  LONG refs_ = 1;
};

}  // namespace

// A control captioned "Close" with no label, name or role of its own fails every test and is left
// to the system; "&Close" passes by its marker alone.
bool AnswersForItself(const Control& control) {
  return control.AccessibleLabel() != nullptr || !control.AccessibleName().empty() ||
         control.AccessibleRole() != AccessibleRole::Standard ||
         (control.Caption().empty() && !control.SpokenName().empty()) ||
         control.Caption().find('&') != std::string::npos;
}

LRESULT AccessibleAnswer(HWND window, const Control& control, WPARAM wParam) {
  // The object lives in the window thread's apartment, which stays for the
  // rest of the program: a reader calls it there, through the message loop.
  static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // The static runs CoInitializeEx once and keeps its result for later calls. RPC_E_CHANGED_MODE
  // means COM is already running on this thread in another mode, which is enough to go on.
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard)))) {
    return 0;
  }
  const long role = control.AccessibleRole() == AccessibleRole::Graphic ? ROLE_SYSTEM_GRAPHIC : 0;
  // `standard` belongs to the wrapper from here on and must not be released separately.
  auto* named = new NamedAccessible(standard, pravik::win::Widen(control.SpokenName()), role);
  const LRESULT answer = LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(named));
  // On success LresultFromObject holds a reference of its own until the reader has fetched the
  // object. On failure this Release is the last one and frees the wrapper together with the
  // system's object.
  named->Release();
  // A failure arrives as an error code in the LRESULT; it becomes 0 so that it is not sent to the
  // reader as an answer.
  return SUCCEEDED(answer) ? answer : 0;
}

}  // namespace pravik::ui::win
