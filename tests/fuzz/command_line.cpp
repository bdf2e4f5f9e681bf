// The panel's command line: arguments from the plug-in, split at NUL bytes,
// read in the UTF-8 test code page and in a single-byte one.
#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/startup.h"

namespace {

// A code page that is neither UTF-8 nor double-byte: every cut is whole.
class ByteCodec final : public pravik::AnsiCodec {
 public:
  std::string ToAnsi(std::string_view text) const override { return std::string(text); }
  std::string FromAnsi(std::string_view ansi) const override { return std::string(ansi); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik;
  const std::vector<std::string> args = fuzz::SplitAtNul(fuzz::Input(data, size).Rest(), 64);
  const Utf8AnsiCodec utf8;
  const ByteCodec bytes;
  for (const AnsiCodec* codec : {static_cast<const AnsiCodec*>(&utf8), static_cast<const AnsiCodec*>(&bytes)}) {
    tunedeck::StartupParams params;
    tunedeck::ParseCommandLine(args, *codec, params);
    FUZZ_CHECK(params.PrinterName.size() <= tunedeck::kMaxArgumentBytes);
    for (const std::string& arg : args) {
      const std::string_view cut = codec->Cut(arg, tunedeck::kMaxArgumentBytes);
      FUZZ_CHECK(cut.size() <= tunedeck::kMaxArgumentBytes);
      FUZZ_CHECK(std::string_view(arg).substr(0, cut.size()) == cut);
      // Only a character that the cut would split is dropped.
      FUZZ_CHECK(arg.size() <= tunedeck::kMaxArgumentBytes ? cut.size() == arg.size()
                                                           : cut.size() + 4 > tunedeck::kMaxArgumentBytes);
      if (codec == &utf8 && cut.size() < arg.size() && cut.size() + 3 > tunedeck::kMaxArgumentBytes) {
        FUZZ_CHECK((static_cast<unsigned char>(arg[cut.size()]) & 0xC0) != 0x80);
      }
    }
  }
  return 0;
}
