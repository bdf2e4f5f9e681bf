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
  set(def "LIBRARY ${dll}\nEXPORTS\n")
  set(stubs)
  foreach(entry ${imports})
    string(REGEX REPLACE "^[ \t]I __imp_" "" export "${entry}")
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
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${folder}/libdelay_${name}.a)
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
endif()
