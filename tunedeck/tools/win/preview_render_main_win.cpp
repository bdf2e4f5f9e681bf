// Wide arguments, so that file names outside the ANSI code page arrive intact.
#include <iostream>

#include "common/win/unicode.h"
#include "tunedeck/preview/win/wic_loader.h"
#include "tunedeck/tools/preview_render.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(pravik::win::Narrow(argv[i]));
  try {
    pravik::tunedeck::win::WicPictureLoader loader;
    return pravik::tunedeck::RunPreviewRender(args, &loader, std::cout, std::cerr);
  } catch (const pravik::tunedeck::PictureError& e) {
    std::cerr << "preview-render: " << e.what() << "\n";
    return 2;
  }
}
