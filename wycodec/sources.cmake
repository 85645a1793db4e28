# The codec library's sources, shared by the main build and the fuzzing flavour (fuzz/).
# New modules under src/ join without edits.
file(GLOB_RECURSE WYC_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/src/*.c ${CMAKE_CURRENT_LIST_DIR}/src/*.cpp ${CMAKE_CURRENT_LIST_DIR}/src/*.h)
set(WYC_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/include)
set(WYC_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/src)
