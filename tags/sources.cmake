# The tag library's sources, shared by the main build (vc_add_library globs the same
# folder) and the fuzzing flavour (fuzz/).
file(GLOB TAG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
set(TAG_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR})
