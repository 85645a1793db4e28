# Shared build rules: dependencies found once, one static library per subsystem folder.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Xml OpenGL DBus Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavfilter libswscale libswresample libavutil)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(DVDREAD REQUIRED IMPORTED_TARGET dvdread)
pkg_check_modules(DVDNAV REQUIRED IMPORTED_TARGET dvdnav)
pkg_check_modules(BLURAY REQUIRED IMPORTED_TARGET libbluray)
pkg_check_modules(LIBASS REQUIRED IMPORTED_TARGET libass)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(VC_WARNINGS -Wall -Wextra)
if(VC_SANITIZE)
  set(VC_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${VC_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# vc_add_library(<target> [LIBS <libs...>] [SOURCES <extra...>])
# Builds every .cpp/.h of the calling folder (not its subfolders) into a static
# library whose folder is on its users' include path.
function(vc_add_library target)
  cmake_parse_arguments(A "SHARED" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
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

# vc_add_test(<name> SOURCES <...> [LIBS <...>] [LABELS <...>] [XVFB] [TIMEOUT <s>])
# A Qt Test executable run by CTest through tests/run-test.sh, which gives it a
# fresh HOME and XDG folders and the sanitizer and platform settings.
function(vc_add_test name)
  cmake_parse_arguments(A "XVFB" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test vc_testcommon ${A_LIBS})
  target_compile_options(${name} PRIVATE ${VC_WARNINGS})
  set(wrap ${PROJECT_SOURCE_DIR}/tests/run-test.sh)
  if(A_XVFB)
    add_test(NAME ${name} COMMAND ${wrap} --xvfb $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${wrap} $<TARGET_FILE:${name}>)
  endif()
  set(timeout 300)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "VC_TEST_ROOT=${CMAKE_BINARY_DIR}/testhome/${name};VC_SOURCE_DIR=${PROJECT_SOURCE_DIR};VC_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
