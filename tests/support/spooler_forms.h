// Spooler form records for tests: a form whose printable area is the whole sheet.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "common/spooler.h"

namespace pravik::testing {

inline SpoolerForm Form(uint32_t flags, std::string name, int32_t width, int32_t height) {
  return {.flags = flags, .name = std::move(name), .width = width, .height = height, .right = width, .bottom = height};
}

}  // namespace pravik::testing
