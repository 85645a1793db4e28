# Shared build rules: dependencies found once, one static library per subsystem folder.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Concurrent Gui Widgets Xml OpenGL DBus Test Svg X11Extras)
include(${CMAKE_CURRENT_LIST_DIR}/MediaLibraries.cmake)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-xfixes)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(VC_WARNINGS -Wall -Wextra)

# Unity builds: each target's sources are compiled a few at a time in one translation unit,
# which parses the Qt and FFmpeg headers once per batch instead of once per file. Helpers
# local to a file therefore need names that do not clash with another file's. Small batches
# keep the build parallel and a one-file change from rebuilding much.
option(VC_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${VC_UNITY_BUILD})
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# Linking the programs and test programs with the sanitizers and debug information was a good
# part of a clean build with the default linker: lld, or else gold, links them in a fraction.
include(CheckLinkerFlag)
foreach(ld lld gold)
  check_linker_flag(CXX -fuse-ld=${ld} VC_LINKER_${ld})
  if(VC_LINKER_${ld})
    add_link_options(-fuse-ld=${ld})
    break()
  endif()
endforeach()
if(VC_SANITIZE)
  set(VC_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${VC_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  add_library(vc_sanitizer_keep OBJECT ${PROJECT_SOURCE_DIR}/tools/sanitizer/KeepGlDriver.cpp)
  target_compile_definitions(vc_sanitizer_keep PRIVATE
    VC_DRI_DIR="/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri")
  # Every executable made after this line, whichever folder makes it.
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:vc_sanitizer_keep>)
elseif(VC_SANITIZE_THREAD)
  # Qt and FFmpeg are not instrumented: their own locking is invisible to the sanitizer, so
  # tests/tsan.supp names the few reports that come from inside them.
  set(VC_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${VC_SAN_FLAGS})
  add_link_options(-fsanitize=thread)
endif()

# vc_add_library(<target> [LIBS <libs...>] [SOURCES <extra...>])
# Builds every .cpp/.h of the calling folder (not its subfolders) into a static
# library whose folder is on its users' include path.
function(vc_add_library target)
  cmake_parse_arguments(A "SHARED" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(code ${srcs} ${A_SOURCES})
  list(FILTER code INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT code)
    # A folder with headers only so far: its users still get its include path.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    if(A_LIBS)
      target_link_libraries(${target} INTERFACE ${A_LIBS})
    endif()
    return()
  endif()
  if(A_SHARED)
    add_library(${target} SHARED ${srcs} ${A_SOURCES})
  else()
    add_library(${target} STATIC ${srcs} ${A_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VC_WARNINGS})
  if(A_LIBS)
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
endfunction()

# vc_add_test(<name> SOURCES <...> [LIBS <...>] [LABELS <...>] [XVFB] [TIMEOUT <s>]
#             [PARTS <part>:<function>,<function> ...])
# A Qt Test executable run by CTest through tests/run-test.sh, which gives it a
# fresh HOME and XDG folders and the sanitizer and platform settings. PARTS splits a long
# suite: test <name>_<part> runs the functions listed, test <name> all the others. TIMEOUT (300 s
# unless given) is each entry's one clock: run-test.sh sets Qt Test's own watchdog a little under
# it. That watchdog can miss the short gap between two rows or two functions and keep one clock
# running across them, so the whole run of one part, not only each function, must stay below
# the entry's limit.
function(vc_add_test name)
  cmake_parse_arguments(A "XVFB" "TIMEOUT" "SOURCES;LIBS;LABELS;PARTS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test vc_testcommon vc_testexit ${A_LIBS})
  target_compile_options(${name} PRIVATE ${VC_WARNINGS})
  set(wrap ${PROJECT_SOURCE_DIR}/tests/run-test.sh)
  set(xvfb)
  if(A_XVFB)
    set(xvfb --xvfb)
  endif()
  set(timeout 300)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  set(entries)
  set(listed)
  foreach(part ${A_PARTS})
    string(REPLACE ":" ";" fields "${part}")
    list(GET fields 0 suffix)
    list(GET fields 1 functions)
    add_test(NAME ${name}_${suffix} COMMAND ${wrap} ${xvfb} --only ${functions} $<TARGET_FILE:${name}>)
    list(APPEND entries ${name}_${suffix})
    if(listed)
      set(listed "${listed},${functions}")
    else()
      set(listed "${functions}")
    endif()
  endforeach()
  if(listed)
    add_test(NAME ${name} COMMAND ${wrap} ${xvfb} --except ${listed} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${wrap} ${xvfb} $<TARGET_FILE:${name}>)
  endif()
  list(APPEND entries ${name})
  foreach(entry ${entries})
    set_tests_properties(${entry} PROPERTIES TIMEOUT ${timeout}
      ENVIRONMENT "VC_TEST_ROOT=${CMAKE_BINARY_DIR}/testhome/${entry};VC_SOURCE_DIR=${PROJECT_SOURCE_DIR};VC_BUILD_DIR=${CMAKE_BINARY_DIR};VC_TEST_TIMEOUT=${timeout}")
    if(A_LABELS)
      set_tests_properties(${entry} PROPERTIES LABELS "${A_LABELS}")
    endif()
    if(name IN_LIST VC_HEAVY_TESTS)
      set_tests_properties(${entry} PROPERTIES PROCESSORS 2)
    endif()
  endforeach()
endfunction()

# vc_check_links(<dir>): every link of a target under <dir> to one of our own libraries
# (vc_*, wyc_*, WYCodec*) must name an existing target; a renamed or dropped library
# otherwise turns into a plain "-lvc_x" that fails late, or not at all.
function(vc_check_links dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop IN LISTS props)
      get_target_property(libs ${t} ${prop})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        if(lib MATCHES "^(vc_|wyc_|WYCodec)" AND NOT TARGET ${lib})
          message(FATAL_ERROR "${t} (in ${dir}) links ${lib}, which no folder builds")
        endif()
      endforeach()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vc_check_links(${sub})
  endforeach()
endfunction()
