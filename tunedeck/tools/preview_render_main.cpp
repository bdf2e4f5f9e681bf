/*
 * Passes the arguments after the program name to RunPreviewRender, without a platform picture
 * loader.
 */
#include <iostream>

#include "tunedeck/tools/preview_render.h"

int main(int argc, char** argv) {
  return pravik::tunedeck::RunPreviewRender(std::vector<std::string>(argv + 1, argv + argc), nullptr, std::cout,
                                            std::cerr);
}
