#pragma once

#include <windows.h>

#include <cstdint>

namespace pravik::tunedeck::win {

// Window handles reach the panel as 32-bit numbers (command line, host
// window). 64-bit Windows widens them by sign extension, as LongToHandle does;
// in 32-bit code this is the identity.
inline HWND ToHwnd(uint32_t handle) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

}  // namespace pravik::tunedeck::win
