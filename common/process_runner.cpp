#include "common/process_runner.h"

#include <algorithm>
#include <cstring>

namespace pravik {

void CapturedOutput::Append(const char* chunk, size_t bytes) {
  const void* zero = std::memchr(chunk, '\0', bytes);
  if (zero != nullptr) bytes = static_cast<size_t>(static_cast<const char*>(zero) - chunk);
  // One byte of the buffer stays for the terminating zero.
  const size_t room = kCaptureBufferBytes - 1 - text_.size();
  text_.append(chunk, std::min(bytes, room));
}

}  // namespace pravik
