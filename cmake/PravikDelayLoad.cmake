# pravik_delay_import(<name> <dll>): the library pravik_delay_<name>, to link
# instead of <name>: its functions load <dll> at their first call rather than
# when the program starts. Windows resolves a program's load-time imports
# before its first statement, searching the program's own folder first, so a
# DLL of that name beside an installer run as administrator would run with
# its rights. A program imports at load time only kernel32, user32, gdi32,
# advapi32 and the C runtime (scripts/check-imports.sh); everything else is
# loaded after its first statement (LoadDllsFromSystemFolderOnly), from the
# system folder only. Made at configure time from the toolchain's own import
# library: its exports are listed, and dlltool writes the delay-load stubs.
#
# No function delay-loaded here may take a float or a double among its first
# four arguments: on x86-64 those travel in xmm0-xmm3, which dlltool's
# delay-load thunk does not keep around the helper that loads the DLL (and
# the helper clears xmm0), so the first call would get another value. Such a
# function is found by its prototype in the system headers, left out of the
# delay-load library, and given a stand-in instead whose reference to
# "delay_load_refused_NAME_takes_a_float_or_double" cannot be resolved: a
# program that calls it does not link. Both trees refuse the same functions.

# The names of the functions the system headers declare for the delay-loaded
# DLLs, read once per tree from the compiler's own list of prototypes.
set(_pravik_delay_headers winsock2.h ws2tcpip.h windows.h winspool.h shellapi.h shlobj.h setupapi.h commctrl.h
    commdlg.h iphlpapi.h ole2.h oleauto.h winver.h)
function(_pravik_declared_functions out)
  get_property(known GLOBAL PROPERTY PRAVIK_DECLARED_FUNCTIONS SET)
  if(NOT known)
    set(folder ${CMAKE_BINARY_DIR}/delay_imports)
    set(source)
    foreach(header ${_pravik_delay_headers})
      string(APPEND source "#include <${header}>\n")
    endforeach()
    file(WRITE ${folder}/declared.c "${source}")
    execute_process(COMMAND ${CMAKE_C_COMPILER} -D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -fsyntax-only
                            -aux-info ${folder}/declared.txt ${folder}/declared.c
                    RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
      message(FATAL_ERROR "the system headers of the delay-loaded DLLs do not compile:\n${errors}")
    endif()
    file(STRINGS ${folder}/declared.txt lines REGEX "\\*/ extern ")
    set(names)
    foreach(line ${lines})
      if(line MATCHES "\\*/ extern [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*) \\(")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set_property(GLOBAL PROPERTY PRAVIK_DECLARED_FUNCTIONS ${names})
  endif()
  get_property(names GLOBAL PROPERTY PRAVIK_DECLARED_FUNCTIONS)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# _pravik_float_taking(<out> <name> names...): those of the names whose
# prototype takes a float or double among its first four arguments.
function(_pravik_float_taking out name)
  set(folder ${CMAKE_BINARY_DIR}/delay_imports)
  # The headers declare as for C: in C++ some functions get inline overloads
  # of the headers' own (commctrl.h), whose set decltype cannot take.
  set(source "#undef __cplusplus\n")
  foreach(header ${_pravik_delay_headers})
    string(APPEND source "#include <${header}>\n")
  endforeach()
  string(APPEND source [=[
#define __cplusplus 202002L
#include <type_traits>
template <class... A> constexpr bool FloatInFirstFour() {
  int i = 0;
  bool found = false;
  ((found = found || (i++ < 4 && std::is_floating_point_v<A>)), ...);
  return found;
}
template <class F> struct TakesFloat : std::false_type {};
template <class R, class... A> struct TakesFloat<R(A...)> : std::bool_constant<FloatInFirstFour<A...>()> {};
template <class R, class... A> struct TakesFloat<R(A..., ...)> : std::bool_constant<FloatInFirstFour<A...>()> {};
#ifdef __i386__
template <class R, class... A>
struct TakesFloat<R __attribute__((stdcall))(A...)> : std::bool_constant<FloatInFirstFour<A...>()> {};
#endif
]=])
  foreach(function ${ARGN})
    string(APPEND source "static_assert(!TakesFloat<decltype(::${function})>::value, \"refused:${function}\");\n")
  endforeach()
  file(WRITE ${folder}/${name}_floats.cpp "${source}")
  # -fpermissive: as C, mstcpip.h declares members that C++ calls empty.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -fsyntax-only
                          -fpermissive -w -fmax-errors=0 -fno-diagnostics-show-caret ${folder}/${name}_floats.cpp
                  RESULT_VARIABLE failed ERROR_VARIABLE errors)
  string(REGEX MATCHALL "static assertion failed: refused:[A-Za-z0-9_]+" refused "${errors}")
  list(TRANSFORM refused REPLACE "^static assertion failed: refused:" "")
  # Anything but those assertions: the check itself is broken.
  string(REGEX MATCHALL "error: [^\n]*" all_errors "${errors}")
  list(LENGTH all_errors error_count)
  list(LENGTH refused refused_count)
  if(NOT error_count EQUAL refused_count)
    message(FATAL_ERROR "the float and double check of ${name} failed:\n${errors}")
  endif()
  set(${out} ${refused} PARENT_SCOPE)
endfunction()

function(pravik_delay_import name dll)
  set(target pravik_delay_${name})
  if(TARGET ${target})
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${name}.a
                  OUTPUT_VARIABLE implib OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_NM} -g ${implib} OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_failed)
  if(nm_failed OR NOT EXISTS ${implib})
    message(FATAL_ERROR "no import library lib${name}.a for the delay-loaded ${dll}")
  endif()
  # "__imp_Name" (x86-64) or "__imp__Name@N" (x86, stdcall): the export
  # "Name" or "Name@N", whose decoration dlltool -k drops from the import.
  string(REGEX MATCHALL "[ \t]I __imp__?[A-Za-z0-9_@?$]+" imports "${symbols}")
  # The C names the headers declare, "Name" of "Name" or "_Name@N".
  _pravik_declared_functions(declared)
  set(checked)
  foreach(entry ${imports})
    string(REGEX REPLACE "^[ \t]I __imp_" "" export "${entry}")
    string(REGEX REPLACE "^_([^@]*)@[0-9]+$" "\\1" c_name "${export}")
    if(c_name IN_LIST declared)
      list(APPEND checked ${c_name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES checked)
  _pravik_float_taking(refused ${name} ${checked})
  set(def "LIBRARY ${dll}\nEXPORTS\n")
  set(stubs)
  set(stand_ins)
  foreach(entry ${imports})
    string(REGEX REPLACE "^[ \t]I __imp_" "" export "${entry}")
    string(REGEX REPLACE "^_([^@]*)@[0-9]+$" "\\1" c_name "${export}")
    if(c_name IN_LIST refused)
      list(APPEND stand_ins "${export}")
      continue()
    endif()
    string(APPEND stubs "-u ${export}\n")
    # One underscore only: comctl32's "_TrackMouseEvent" is not user32's
    # "TrackMouseEvent". (REGEX REPLACE "^_" would take both.)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(SUBSTRING "${export}" 1 -1 export)
    endif()
    string(APPEND def "${export}\n")
  endforeach()
  set(folder ${CMAKE_BINARY_DIR}/delay_imports)
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/${name}.def "${def}")
  set(kill_at)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(kill_at -k)
  endif()
  execute_process(COMMAND ${CMAKE_DLLTOOL} ${kill_at} --input-def ${folder}/${name}.def --dllname ${dll}
                          --output-delaylib ${folder}/libdelay_${name}.a
                  RESULT_VARIABLE dlltool_failed)
  if(dlltool_failed)
    message(FATAL_ERROR "dlltool could not make the delay-load library of ${dll}")
  endif()
  set_property(GLOBAL APPEND PROPERTY PRAVIK_DELAY_LOADED_DLLS ${dll})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${folder}/libdelay_${name}.a)
  # The refused functions' stand-ins, one object each, so that only a call
  # of one pulls its unresolved reference in; searched before the system's
  # import libraries.
  if(stand_ins)
    set(refusals ${folder}/${name}_refused)
    file(REMOVE_RECURSE ${refusals})
    file(MAKE_DIRECTORY ${refusals})
    set(pointer .quad)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(pointer .long)
    endif()
    set(objects)
    foreach(export ${stand_ins})
      string(REGEX REPLACE "^_([^@]*)@[0-9]+$" "\\1" c_name "${export}")
      string(MAKE_C_IDENTIFIER "${export}" file_name)
      set(why "delay_load_refused_${c_name}_takes_a_float_or_double")
      file(WRITE ${refusals}/${file_name}.s ".data\n.globl \"__imp_${export}\"\n\"__imp_${export}\": ${pointer} ${why}\n"
                                            ".text\n.globl \"${export}\"\n\"${export}\": jmp ${why}\n")
      execute_process(COMMAND ${CMAKE_C_COMPILER} -c ${refusals}/${file_name}.s -o ${refusals}/${file_name}.o
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "the stand-in of ${export} could not be made")
      endif()
      list(APPEND objects ${refusals}/${file_name}.o)
    endforeach()
    execute_process(COMMAND ${CMAKE_AR} rcs ${folder}/librefused_${name}.a ${objects} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "the stand-ins of ${dll} could not be archived")
    endif()
    add_library(pravik_refused_${name} STATIC IMPORTED GLOBAL)
    set_target_properties(pravik_refused_${name} PROPERTIES IMPORTED_LOCATION ${folder}/librefused_${name}.a)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES pravik_refused_${name})
  endif()
  # The x86 linker drops an import library's jump stub that no code calls by
  # name, and code calls through the import address (__imp_) only: the
  # address would then point at the dropped stub, at zero. So every stub is
  # asked for by name.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    file(WRITE ${folder}/${name}.stubs "${stubs}")
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_OPTIONS "LINKER:@${folder}/${name}.stubs")
  endif()
endfunction()

if(PRAVIK_WIN)
  pravik_delay_import(winspool winspool.drv)
  pravik_delay_import(shell32 shell32.dll)
  pravik_delay_import(setupapi setupapi.dll)
  pravik_delay_import(comctl32 comctl32.dll)
  pravik_delay_import(comdlg32 comdlg32.dll)
  pravik_delay_import(ws2_32 ws2_32.dll)
  pravik_delay_import(iphlpapi iphlpapi.dll)
  pravik_delay_import(ole32 ole32.dll)
  pravik_delay_import(oleacc oleacc.dll)
  pravik_delay_import(oleaut32 oleaut32.dll)
  pravik_delay_import(version version.dll)
  # Their names, for the programs' start on a system without
  # SetDefaultDllDirectories (common/win/program_win.cpp). The linker fills no
  # delay import directory that a program could read them from.
  get_property(dlls GLOBAL PROPERTY PRAVIK_DELAY_LOADED_DLLS)
  set(lines)
  foreach(dll ${dlls})
    string(APPEND lines "L\"${dll}\",\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/delay_imports/delay_loaded_dlls.inc "${lines}")
endif()
