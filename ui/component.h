// Components: a name, an owner that destroys them, and the components they
// own in creation order. Text properties can be reached by name at run time.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pravik::ui {

class Component;

// Every event that passes only its sender.
using NotifyEvent = std::function<void(Component& sender)>;

// Binds a form's handler method: Handler(this, &TfrmMain::ButtonPowerResetClick).
template <class F>
NotifyEvent Handler(F* form, void (F::*method)(Component&)) {
  return [form, method](Component& sender) { (form->*method)(sender); };
}

class Component {
 public:
  // The owner takes the new component into its list and destroys it with
  // itself; a component without owner belongs to whoever created it.
  explicit Component(Component* owner);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  // The name of the component's class, without namespaces ("TfrmMain"); a
  // form's window class carries it.
  std::string ClassName() const;
  void SetName(std::string name) { name_ = std::move(name); }
  Component* Owner() const { return owner_; }

  size_t ComponentCount() const { return components_.size(); }
  Component& Components(size_t index) const { return *components_[index]; }
  // An owned component by its name, not searching deeper.
  Component* FindComponent(std::string_view name) const;

  // Published text properties ("Caption", "Text"): whether the component
  // has one by that name, its value, and writing it (false when absent).
  virtual bool HasProperty(std::string_view name) const;
  virtual std::string GetProperty(std::string_view name) const;
  virtual bool SetProperty(std::string_view name, std::string_view value);

 protected:
  // Destroys the owned components, last created first.
  void DestroyComponents();

 private:
  std::string name_;
  Component* owner_;
  std::vector<Component*> components_;
};

}  // namespace pravik::ui
