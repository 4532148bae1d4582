# Every header compiles on its own. The core, the program and the tests are compiled in batches of
# sources, where a header that forgets an include of its own still compiles because a source
# before it in the batch made the name known; a build of single sources (the README's start
# command) then fails. Each header here gets a unit of its own that includes it and nothing else.
#
# The units are checked for syntax and meaning only, with no code made, and use the precompiled
# header of the target the header belongs to, so each costs little more than loading that header.
# It holds common system headers only (BriskenPrecompiledHeaders.cmake), so a forgotten include of
# this repository is always found, and a forgotten one of those system headers is left to a build
# with -DBRISKEN_PCH=OFF. Where clang is installed it checks the units, from a precompiled header
# of its own made of the same list: it loads one in a tenth of the time (brisken-syntax-only.sh).
option(BRISKEN_HEADER_CHECK "Compile every header of the core and the program in a unit of its own" OFF)
if(BRISKEN_HEADER_CHECK)
  find_program(BRISKEN_HEADER_CHECK_CLANG NAMES clang++ clang++-16 clang++-15 clang++-14
    DOC "The compiler that checks each header alone (empty: the build's own)")
endif()

# brisken_check_headers(<name> <from> <header>...): an object library <name> with one unit per
# header, compiled with the include folders, definitions, usage requirements and precompiled header
# of the target <from>. It is built by name (scripts/test.sh does, after the build), not by a plain
# `cmake --build`, so that the check's own cost stands apart from the build's.
function(brisken_check_headers name from)
  set(_units "")
  foreach(_header IN LISTS ARGN)
    file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${_header}")
    set(_unit "${CMAKE_BINARY_DIR}/header-check/${_rel}.cpp")
    # CONFIGURE leaves the file alone when its content is the same, so nothing is compiled again.
    file(CONFIGURE OUTPUT "${_unit}" CONTENT "#include \"${_header}\"\n" @ONLY)
    list(APPEND _units "${_unit}")
  endforeach()
  set(_checker -)
  if(BRISKEN_HEADER_CHECK_CLANG AND BRISKEN_PCH)
    set(_checker "${BRISKEN_HEADER_CHECK_CLANG}")
  endif()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${_units})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF
    CXX_COMPILER_LAUNCHER "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/brisken-syntax-only.sh;${_checker}")
  get_target_property(_links ${from} LINK_LIBRARIES)
  if(_links)
    target_link_libraries(${name} PRIVATE ${_links})
  endif()
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${from},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${from},COMPILE_DEFINITIONS>)
  # A shared library's sources see its export symbol, and its precompiled header was made with it;
  # a library that sets the symbol empty has none.
  get_target_property(_type ${from} TYPE)
  if(_type STREQUAL "SHARED_LIBRARY")
    get_target_property(_export ${from} DEFINE_SYMBOL)
    if(_export STREQUAL "_export-NOTFOUND")
      set(_export ${from}_EXPORTS)
    endif()
    if(_export)
      target_compile_definitions(${name} PRIVATE ${_export})
    endif()
  endif()
  # The same options too (the engine's optimisation level), or the precompiled header would not fit.
  target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${from},COMPILE_OPTIONS>)
  brisken_reuse_precompiled_headers(${name} ${from})
endfunction()

# brisken_check_headers_of(<name> <from>): the headers among the sources of <from>.
function(brisken_check_headers_of name from)
  get_target_property(_sources ${from} SOURCES)
  get_target_property(_dir ${from} SOURCE_DIR)
  set(_headers "")
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.h$")
      cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY "${_dir}" NORMALIZE)
      list(APPEND _headers "${_source}")
    endif()
  endforeach()
  brisken_check_headers(${name} ${from} ${_headers})
endfunction()
