// preview-render: runs the preview pipeline on a picture file and writes the
// output bitmap as a binary PGM, for debugging and benchmarks.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "tunedeck/preview/controls.h"
#include "tunedeck/preview/picture_loader.h"

namespace pravik::tunedeck {

struct PreviewRenderArgs {
  std::string in;
  std::string out;
  PreviewControls controls;
  int benchRuns = 0;  // 0: render once
};

// The options after the program name. Returns the reason in one line when
// they are not usable, else the empty text.
std::string ParsePreviewRenderArgs(const std::vector<std::string>& args, PreviewRenderArgs& parsed);

// The whole tool: exit code 0, 1 when the output cannot be written, 2 for
// bad arguments or an unreadable picture. platformLoader reads what is not
// PPM or PGM; it may be null.
int RunPreviewRender(const std::vector<std::string>& args, const PictureLoader* platformLoader, std::ostream& out,
                     std::ostream& err);

}  // namespace pravik::tunedeck
