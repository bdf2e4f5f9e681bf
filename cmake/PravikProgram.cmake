# pravik_add_program(<name> <WIN32|CONSOLE> <asInvoker|requireAdministrator> <description> sources...)
# A Windows program with its manifest (DPI aware, common controls 6) and a
# version resource that carries the project's four-part version.
function(pravik_add_program name kind level description)
  set(PROGRAM_NAME ${name})
  set(PROGRAM_LEVEL ${level})
  set(PROGRAM_DESCRIPTION ${description})
  # The manifest names the program's own processor: a 64-bit program bound to
  # the x86 common controls fails to load them.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PROGRAM_ARCH amd64)
  else()
    set(PROGRAM_ARCH x86)
  endif()
  set(PROGRAM_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/program.manifest.in ${PROGRAM_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  # The resource compiler reports no dependencies: a changed manifest must still rebuild the resources.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PROPERTIES OBJECT_DEPENDS ${PROGRAM_MANIFEST})
  if(kind STREQUAL "WIN32")
    add_executable(${name} WIN32 ${ARGN} ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  else()
    add_executable(${name} ${ARGN} ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  endif()
  set_target_properties(${name} PROPERTIES PRAVIK_OWN_MANIFEST ON)
endfunction()
