// The package's paper sizes: the GPD file's PaperSize options and the paper
// list's sections with the forms they describe.
#include <string_view>

#include "common/files_memory.h"
#include "common/paper_catalogue.h"
#include "common/text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : GpdPaperNames(text)) {
    FUZZ_CHECK(name.find('\n') == std::string::npos && name.find('\r') == std::string::npos);
  }
  MemoryFiles files;
  files.Add("C:\\pkg\\install_papers.ini", std::string(text));
  const Utf8AnsiCodec codec;
  std::vector<std::string> sections;
  ReadIniPaperNames(files, codec, "C:\\pkg\\install_papers.ini", sections);
  // Sizes and margins far out of range must still give a form, without
  // overflow (the sanitizers watch the arithmetic).
  for (const std::string& section : sections) PaperForm(text, section);
  return 0;
}
