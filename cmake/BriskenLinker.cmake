# The linker. Linking the shared core library and one program per test folder, each with full debug
# information and sanitizer runtimes, is a good part of a build's wall time; mold and lld do the same
# work several times faster than the default ld.bfd. The choice is made once at configure time, by
# trying the compiler with -fuse-ld=..., so a machine without them builds with its default linker.
include(CheckLinkerFlag)

set(BRISKEN_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld, else the compiler's default), mold, lld or default")
set_property(CACHE BRISKEN_LINKER PROPERTY STRINGS auto mold lld default)

set(_brisken_linker_candidates "")
if(BRISKEN_LINKER STREQUAL "auto")
  set(_brisken_linker_candidates mold lld)
elseif(NOT BRISKEN_LINKER STREQUAL "default")
  set(_brisken_linker_candidates ${BRISKEN_LINKER})
endif()

set(BRISKEN_LINKER_IN_USE "default")
foreach(_linker IN LISTS _brisken_linker_candidates)
  # The check links a small program, so a linker that is found but cannot link (an old version that
  # the compiler does not know) is not chosen.
  check_linker_flag(CXX "-fuse-ld=${_linker}" BRISKEN_HAVE_LINKER_${_linker})
  if(BRISKEN_HAVE_LINKER_${_linker})
    set(BRISKEN_LINKER_IN_USE ${_linker})
    break()
  endif()
endforeach()

if(NOT BRISKEN_LINKER_IN_USE STREQUAL "default")
  add_link_options(-fuse-ld=${BRISKEN_LINKER_IN_USE})
elseif(NOT BRISKEN_LINKER STREQUAL "auto" AND NOT BRISKEN_LINKER STREQUAL "default")
  message(WARNING "Linker ${BRISKEN_LINKER} cannot be used with ${CMAKE_CXX_COMPILER}; linking with the default linker")
endif()
message(STATUS "Linker: ${BRISKEN_LINKER_IN_USE}")
