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
# local to a file therefore need names that do not clash with another file's. Parsing the Qt
# headers is most of what a batch costs (several seconds of CPU even for a small one), so
# batches are sixteen: large enough that each pays once for many files, small enough to keep
# the build parallel and a one-file change from rebuilding much.
option(VC_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${VC_UNITY_BUILD})
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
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
# Every target of the project, after the checks above (which compile probes of their own).
include(${CMAKE_CURRENT_LIST_DIR}/Werror.cmake)
add_compile_options(${VC_WERROR_FLAGS})
# Debug information of the sanitizer builds: line tables (-g1) are what the sanitizers' reports
# and a debugger's backtrace need (file:line of each frame), at half the build folder and a good
# part less compile and link time than full information (-g, with types and variables).
if(VC_SANITIZE OR VC_SANITIZE_THREAD)
  set(VC_DEBUG_INFO lines CACHE STRING "Debug information of the sanitizer build: lines (-g1) or full (-g)")
  set_property(CACHE VC_DEBUG_INFO PROPERTY STRINGS lines full)
  if(VC_DEBUG_INFO STREQUAL "lines")
    add_compile_options(-g1)
  elseif(NOT VC_DEBUG_INFO STREQUAL "full")
    message(FATAL_ERROR "VC_DEBUG_INFO is lines or full, not ${VC_DEBUG_INFO}")
  endif()
endif()
if(VC_SANITIZE)
  set(VC_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${VC_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  add_library(vc_sanitizer_keep OBJECT ${PROJECT_SOURCE_DIR}/tools/sanitizer/KeepGlDriver.cpp)
  set_target_properties(vc_sanitizer_keep PROPERTIES AUTOMOC OFF)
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

# vc_add_test(<name> SOURCES <...> [LIBS <...>] [INCLUDES <dirs>] [DEFINES <defs>] [ALONE]
#             [LABELS <...>] [XVFB] [TIMEOUT <s>] [PARTS <part>:<function>,<function> ...])
# A Qt Test executable run by CTest through tests/run-test.sh, which gives it a
# fresh HOME and XDG folders and the sanitizer and platform settings. PARTS splits a long
# suite: test <name>_<part> runs the functions listed, test <name> all the others. TIMEOUT (300 s
# unless given) is each entry's one clock: run-test.sh sets Qt Test's own watchdog a little under
# it. That watchdog can miss the short gap between two rows or two functions and keep one clock
# running across them, so the whole run of one part, not only each function, must stay below
# the entry's limit.
#
# The suites of one folder with the same LIBS, INCLUDES and DEFINES are compiled into one
# program (<folder>_suites<n>): the Qt and test headers are parsed once per unity batch rather
# than once per suite, and a link and a moc step serve several suites. Its sources get
# tests/common/TestSuiteMain.h forced in, which turns each QTEST_*MAIN into a registration, and
# bin/<name> is a link to the program, which runs the suite named by the name it was started
# under. The suites' sources are unity-built like any target's: a helper local to a file
# (anonymous namespace, static) needs a name no other suite of the program uses.
# The target <name> makes the link (add_dependencies on it as on any test). ALONE builds the
# suite as a program of its own: for a suite with its own main(). VC_BATCH_TESTS=OFF builds
# every suite alone.
option(VC_BATCH_TESTS "Compile the test suites of a folder that build alike into one program" ON)
function(vc_add_test name)
  cmake_parse_arguments(A "XVFB;ALONE" "TIMEOUT" "SOURCES;LIBS;LABELS;PARTS;INCLUDES;DEFINES" ${ARGN})
  set(exe ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  if(A_ALONE OR NOT VC_BATCH_TESTS)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test vc_testcommon vc_testexit ${A_LIBS})
    target_compile_options(${name} PRIVATE ${VC_WARNINGS})
    target_include_directories(${name} PRIVATE ${A_INCLUDES})
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
    set(exe $<TARGET_FILE:${name}>)
  else()
    vc_batch_test(${name})
  endif()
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
    add_test(NAME ${name}_${suffix} COMMAND ${wrap} ${xvfb} --only ${functions} ${exe})
    list(APPEND entries ${name}_${suffix})
    if(listed)
      set(listed "${listed},${functions}")
    else()
      set(listed "${functions}")
    endif()
  endforeach()
  if(listed)
    add_test(NAME ${name} COMMAND ${wrap} ${xvfb} --except ${listed} ${exe})
  else()
    add_test(NAME ${name} COMMAND ${wrap} ${xvfb} ${exe})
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
  if("optimised" IN_LIST A_LABELS AND TARGET vc_optimised)
    add_dependencies(vc_optimised ${name})
  endif()
endfunction()

# Part of vc_add_test: files suite <name> (A_* of the caller) with the folder's program that
# builds alike, and makes bin/<name> a link to it. The programs are made when the folder's
# CMakeLists.txt has been read (vc_make_test_programs).
macro(vc_batch_test name)
  set(_libs ${A_LIBS})
  list(REMOVE_ITEM _libs Qt5::Test vc_testcommon) # every test program links them
  set(_incs ${A_INCLUDES})
  set(_defs ${A_DEFINES})
  foreach(_l _libs _incs _defs)
    list(REMOVE_DUPLICATES ${_l})
    list(SORT ${_l})
  endforeach()
  string(MD5 _key "${_libs}|${_incs}|${_defs}")
  get_directory_property(_keys VC_TEST_PROGRAM_KEYS)
  if(NOT _keys)
    cmake_language(DEFER CALL vc_make_test_programs)
  endif()
  list(FIND _keys ${_key} _index)
  if(_index EQUAL -1)
    list(LENGTH _keys _index)
    set_property(DIRECTORY APPEND PROPERTY VC_TEST_PROGRAM_KEYS ${_key})
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" _folder "${_folder}")
    math(EXPR _n "${_index} + 1")
    set_property(DIRECTORY PROPERTY VC_TEST_PROGRAM_${_key} ${_folder}_suites${_n})
    set_property(DIRECTORY PROPERTY VC_TEST_PROGRAM_${_key}_LIBS ${_libs})
    set_property(DIRECTORY PROPERTY VC_TEST_PROGRAM_${_key}_INCLUDES ${_incs})
    set_property(DIRECTORY PROPERTY VC_TEST_PROGRAM_${_key}_DEFINES ${_defs})
  endif()
  get_directory_property(_program VC_TEST_PROGRAM_${_key})
  # The suite's own source is the one its QTEST_*MAIN is in: tst_<what>.cpp.
  set(_main)
  foreach(_src ${A_SOURCES})
    get_filename_component(_stem ${_src} NAME_WE)
    if(_stem MATCHES "^tst_")
      set(_main ${_stem})
      break()
    endif()
  endforeach()
  if(NOT _main)
    message(FATAL_ERROR "vc_add_test(${name}): no tst_*.cpp among its sources")
  endif()
  set(_sources)
  foreach(_src ${A_SOURCES})
    get_filename_component(_abs ${_src} ABSOLUTE)
    list(APPEND _sources ${_abs})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY VC_TEST_PROGRAM_${_key}_SOURCES ${_sources})
  set_property(DIRECTORY APPEND PROPERTY VC_TEST_PROGRAM_${_key}_SUITES "{\"${name}\", \"${_main}\"},")
  add_custom_command(OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${exe}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${_program} ${exe}
    DEPENDS ${_program}
    COMMENT "Linking suite ${name} to ${_program}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${exe})
endmacro()

# Deferred to the end of a test folder's CMakeLists.txt: one program per set of suites that
# build alike, with the table of its suites for TestSuites.cpp.
function(vc_make_test_programs)
  get_directory_property(keys VC_TEST_PROGRAM_KEYS)
  foreach(key ${keys})
    get_directory_property(program VC_TEST_PROGRAM_${key})
    get_directory_property(sources VC_TEST_PROGRAM_${key}_SOURCES)
    get_directory_property(suites VC_TEST_PROGRAM_${key}_SUITES)
    get_directory_property(libs VC_TEST_PROGRAM_${key}_LIBS)
    get_directory_property(incs VC_TEST_PROGRAM_${key}_INCLUDES)
    get_directory_property(defs VC_TEST_PROGRAM_${key}_DEFINES)
    list(REMOVE_DUPLICATES sources)
    list(JOIN suites "\n    " table)
    set(table_src ${CMAKE_CURRENT_BINARY_DIR}/${program}_table.cpp)
    # TestSuiteMain.h, forced into the suites' sources, declares the table.
    file(CONFIGURE OUTPUT ${table_src} CONTENT "// Written by cmake/Project.cmake (vc_make_test_programs).
const vc_testsuites::Suite vc_testsuites::programSuites[] = {
    ${table}
    {nullptr, nullptr}};
")
    add_executable(${program} ${sources} ${table_src})
    target_link_libraries(${program} PRIVATE Qt5::Test vc_testcommon vc_testexit vc_testsuites ${libs})
    target_compile_options(${program} PRIVATE ${VC_WARNINGS})
    target_include_directories(${program} PRIVATE ${incs})
    target_compile_definitions(${program} PRIVATE ${defs})
    set(suite_main ${PROJECT_SOURCE_DIR}/tests/common/TestSuiteMain.h)
    if(CMAKE_UNITY_BUILD)
      # Into the batches only: forced into the whole target, it would also make the program's
      # own moc file (mocs_compilation.cpp, mostly empty) parse the Qt Test headers, seconds of
      # CPU a program for nothing.
      set_property(TARGET ${program} PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"${suite_main}\"")
    else()
      target_compile_options(${program} PRIVATE -include ${suite_main})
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
