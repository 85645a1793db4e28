# The codec library's sources, shared by the main build and the fuzzing flavour (fuzz/).
# New modules under src/ join without edits.
file(GLOB_RECURSE WYC_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/src/*.c ${CMAKE_CURRENT_LIST_DIR}/src/*.cpp ${CMAKE_CURRENT_LIST_DIR}/src/*.h)
set(WYC_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/include)
set(WYC_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/src)
# The disc probe program (disc_probe.h) is built from the disc sources alone, so that it
# starts without loading the rest of the media libraries.
set(WYC_PROBE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/disc_probe_main.cpp)
foreach(name disc_probe disc_model disc_dvd disc_bluray charset interrupt)
  list(APPEND WYC_PROBE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/src/${name}.cpp)
endforeach()
