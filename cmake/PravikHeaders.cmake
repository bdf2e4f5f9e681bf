# The file headers every Windows program of the tree carries, tests, stand-ins
# and tools included (scripts/check-headers.sh verifies them):
# - subsystem version 6.1: Windows 7 is the oldest system the suite runs on,
#   and below 6.0 Windows gives a window the frame metrics of old programs,
#   so the two builds would get different frames around the same client area;
# - terminal-server aware: a program that is not gets the per-user copies of
#   the Windows folder and ini files on a terminal server;
# - large-address-aware (32-bit): 4 GB instead of 2 GB under WOW64, where the
#   panel may hold a big picture and the renderer's buffers beside it;
# - a manifest with an execution level: without one, Windows' installer
#   detection elevates (or refuses, error 740) a program with "setup" or
#   "install" in its name, and gives the rest file and registry
#   virtualisation.
if(PRAVIK_WIN)
  string(APPEND CMAKE_EXE_LINKER_FLAGS
         " -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1"
         " -Wl,--major-os-version,6 -Wl,--minor-os-version,1 -Wl,--tsaware")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--large-address-aware")
  endif()
endif()

# pravik_manifest_every_program(): each executable that has no manifest of its
# own (pravik_add_program gives the suite's programs theirs) gets one that
# asks for no more than the invoker's rights. Called once every target exists.
function(pravik_manifest_every_program)
  if(NOT PRAVIK_WIN)
    return()
  endif()
  set(TOOL_MANIFEST ${CMAKE_BINARY_DIR}/tool.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/tool.manifest.in ${TOOL_MANIFEST} COPYONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/tool.rc.in ${CMAKE_BINARY_DIR}/tool.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/tool.rc PROPERTIES OBJECT_DEPENDS ${TOOL_MANIFEST})
  add_library(pravik_tool_manifest OBJECT ${CMAKE_BINARY_DIR}/tool.rc)
  _pravik_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRAVIK_OWN_MANIFEST)
    if(type STREQUAL "EXECUTABLE" AND NOT own)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:pravik_tool_manifest>)
    endif()
  endforeach()
endfunction()
