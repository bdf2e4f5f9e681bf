/*
 * Accumulates a tool's output up to the limit, then discards it for good.
 */
#include "common/process_runner.h"

#include <cstring>

namespace pravik {

bool CapturedOutput::Append(const char* chunk, size_t bytes) {
  if (tooLarge_) return false;
  const void* zero = std::memchr(chunk, '\0', bytes);
  if (zero != nullptr) bytes = static_cast<size_t>(static_cast<const char*>(zero) - chunk);
  // Subtracting cannot wrap, as text_ never exceeds the limit.
  if (bytes > kCaptureLimitBytes - text_.size()) {
    tooLarge_ = true;
    text_.clear();
    return false;
  }
  text_.append(chunk, bytes);
  return true;
}

}  // namespace pravik
