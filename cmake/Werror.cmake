# VC_WERROR: the project's own compiler warnings are errors, with the compilers the tree is kept
# quiet with (Debian 12's GCC 12 and clang 14; the test command turns it on). Another compiler
# version brings diagnostics of its own, no fault of a change: there warnings stay warnings and
# the configure step says so. Shared with the fuzz project.
option(VC_WERROR "Treat the project's compiler warnings as errors (GCC 12 and clang 14)" OFF)
set(VC_WERROR_FLAGS)
if(VC_WERROR)
  string(REGEX MATCH "^[0-9]+" vc_cxx_major "${CMAKE_CXX_COMPILER_VERSION}")
  if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND vc_cxx_major EQUAL 12) OR
     (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND vc_cxx_major EQUAL 14))
    set(VC_WERROR_FLAGS -Werror)
  else()
    message(STATUS "VC_WERROR: warnings stay warnings with ${CMAKE_CXX_COMPILER_ID} "
                   "${CMAKE_CXX_COMPILER_VERSION} (the tree is kept quiet with GCC 12 and clang 14)")
  endif()
endif()
