#include "tunedeck/preview/sample_photo.h"

#include "tunedeck/preview/pnm.h"

// The assembler links the file in as it is: 2 MB of pixels would be slow
// to compile as an array. Its include path holds the source tree's root.
#if defined(_WIN32)
#define PRAVIK_READ_ONLY_SECTION ".section .rdata,\"dr\"\n"
#else
#define PRAVIK_READ_ONLY_SECTION ".section .rodata\n"
#endif
asm(PRAVIK_READ_ONLY_SECTION
    "pravik_sample_photo_begin:\n"
    ".incbin \"assets/sample-photo.ppm\"\n"
    "pravik_sample_photo_end:\n"
    ".text\n");

extern "C" const char kSamplePhotoBegin[] asm("pravik_sample_photo_begin");
extern "C" const char kSamplePhotoEnd[] asm("pravik_sample_photo_end");

namespace pravik::tunedeck {

std::string_view SamplePhotoFile() {
  return std::string_view(kSamplePhotoBegin, static_cast<size_t>(kSamplePhotoEnd - kSamplePhotoBegin));
}

Bitmap32 SamplePhoto() { return DecodePnm(SamplePhotoFile()); }

}  // namespace pravik::tunedeck
