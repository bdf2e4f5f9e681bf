/*
 * Maintains the ownership tree: the constructor adds a component to its owner's list, and the
 * destructor deletes what the component owns and then takes it off that list.
 */
#include "ui/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace pravik::ui {

Component::Component(Component* owner) : owner_(owner) {
  // A component still owned when its owner goes must come from new, as DestroyComponents deletes
  // it.
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

Component::~Component() {
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void Component::DestroyComponents() {
  while (!components_.empty()) {
    Component* last = components_.back();
    components_.pop_back();
    // Already off the list and without an owner, the component skips the removal in its
    // destructor. The loop rereads the list each time, since a destructor may delete further
    // components.
    last->owner_ = nullptr;
    delete last;
  }
}

std::string Component::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free. If it fails, the mangled name is used.
  // "pravik::ui::Button" is cut to "Button" below.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  size_t scope = name.rfind("::");
  if (scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

Component* Component::FindComponent(std::string_view name) const {
  for (Component* c : components_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

bool Component::HasProperty(std::string_view) const { return false; }
std::string Component::GetProperty(std::string_view) const { return {}; }
bool Component::SetProperty(std::string_view, std::string_view) { return false; }

}  // namespace pravik::ui
