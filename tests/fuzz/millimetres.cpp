// The paper dialog's millimetre edits: one text read alone, and six read as
// a form, as the user types them.
#include <cstdlib>

#include "common/text.h"
#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/paper/paper_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik::tunedeck;
  const std::vector<std::string> texts = pravik::fuzz::SplitAtNul(pravik::fuzz::Input(data, size).Rest(), 6);
  try {
    const Thousandths length = ReadMillimetres(texts[0]);
    FUZZ_CHECK(std::llabs(length.whole) <= kMaxMillimetres * 1000);
    FUZZ_CHECK(length.cut >= -1 && length.cut <= 1);
    // What the dialog writes back reads as the same length to a tenth.
    const Thousandths back = ReadMillimetres(FormatMillimetres(length.whole));
    FUZZ_CHECK(std::llabs(back.whole - length.whole) <= 50);
    FUZZ_CHECK(back.cut == 0);
    TruncDifference(INT32_MAX, length);
    TruncDifference(INT32_MIN, length);
  } catch (const pravik::ConvertError&) {
  }
  if (texts.size() == 6) {
    const PaperSizeTexts six{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
    try {
      const pravik::SpoolerForm form = FormOfSizeTexts("fuzz", six);
      FUZZ_CHECK(SizeTextsOfForm(form).width == FormatMillimetres(form.width));
      FormatPaperSize(form.width, form.height);
    } catch (const pravik::ConvertError&) {
    }
  }
  return 0;
}
