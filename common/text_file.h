// Text files as the system's text readers see them: a byte-order mark picks
// UTF-16 (either byte order) or UTF-8, anything else is in the ANSI code page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace pravik {

// The file's bytes as UTF-8 text, the mark removed. A UTF-16 file of odd
// length loses its last byte; an unpaired surrogate becomes U+FFFD.
std::string DecodeTextFile(std::string_view bytes, const AnsiCodec& codec);

// Lines split at CR, LF or CR LF; a last line without an end is a line too.
std::vector<std::string_view> SplitLines(std::string_view text);

// The first `count` characters of UTF-8 text (code points), never half of one.
std::string_view FirstCharacters(std::string_view utf8, size_t count);

}  // namespace pravik
