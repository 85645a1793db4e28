# The codec library's sources, shared by the main build and the fuzzing flavour (fuzz/).
# New modules under src/ join without edits.
file(GLOB_RECURSE WYC_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/src/*.c ${CMAKE_CURRENT_LIST_DIR}/src/*.cpp ${CMAKE_CURRENT_LIST_DIR}/src/*.h)
set(WYC_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/include)
set(WYC_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/src)
# The disc probe program (disc_probe.h) is built from the disc sources alone, so that it
# starts without loading the rest of the media libraries. Those sources are compiled once,
# into objects that both the library and the probe take: WYC_DISC_SOURCES, which
# WYC_SOURCES leaves out; WYC_PROBE_MAIN is the probe's own main().
set(WYC_PROBE_MAIN ${CMAKE_CURRENT_LIST_DIR}/disc_probe_main.cpp)
set(WYC_DISC_SOURCES)
foreach(name disc_probe disc_model disc_dvd disc_bluray charset interrupt)
  list(APPEND WYC_DISC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/src/${name}.cpp)
endforeach()
list(REMOVE_ITEM WYC_SOURCES ${WYC_DISC_SOURCES})
