# Standard headers that nearly every file includes, parsed once per tree and
# optimisation level instead of once per file: in C++20 <memory>, <string> and
# <functional> alone take longer to read than most of our files take to
# compile. Project headers and <windows.h> stay out, so no file sees a name
# it does not include itself.
set(PRAVIK_PCH_HEADERS
  <algorithm> <array> <chrono> <cstdint> <cstring> <functional> <map>
  <memory> <optional> <set> <string> <string_view> <utility> <vector>)

function(_pravik_targets_under dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _pravik_targets_under(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# pravik_share_pch(): every C++ target of the project takes one of two
# precompiled headers, built once: one for code at the tree's optimisation
# and one for unoptimised test code (GCC refuses a header precompiled at
# another optimisation level).
function(pravik_share_pch)
  set(anchor ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  add_library(pravik_pch OBJECT ${anchor})
  target_precompile_headers(pravik_pch PRIVATE ${PRAVIK_PCH_HEADERS})
  add_library(pravik_pch_test OBJECT ${anchor})
  target_compile_options(pravik_pch_test PRIVATE -O0)
  target_precompile_headers(pravik_pch_test PRIVATE ${PRAVIK_PCH_HEADERS})

  _pravik_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target MATCHES "^pravik_pch")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source_dir}" NORMALIZE ours)
    if(NOT ours)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options AND "-O0" IN_LIST options)
      target_precompile_headers(${target} REUSE_FROM pravik_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM pravik_pch)
    endif()
  endforeach()
endfunction()
