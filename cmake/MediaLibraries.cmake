# The media and system libraries found through pkg-config; shared with the fuzz project.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavfilter libswscale libswresample libavutil)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(DVDREAD REQUIRED IMPORTED_TARGET dvdread)
pkg_check_modules(DVDNAV REQUIRED IMPORTED_TARGET dvdnav)
pkg_check_modules(BLURAY REQUIRED IMPORTED_TARGET libbluray)
pkg_check_modules(CDIO REQUIRED IMPORTED_TARGET libcdio libcdio_cdda libcdio_paranoia)
pkg_check_modules(LIBASS REQUIRED IMPORTED_TARGET libass)
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
find_package(Threads REQUIRED)
# What the codec library links.
set(WYC_LINK_LIBS PkgConfig::FFMPEG PkgConfig::LIBASS PkgConfig::SDL2
  PkgConfig::DVDREAD PkgConfig::DVDNAV PkgConfig::BLURAY PkgConfig::CDIO PkgConfig::UCHARDET Threads::Threads)
# What the disc probe program links: the disc libraries only, and FFmpeg's headers for
# their constants. Loading the libraries is most of a probe's time, and FFmpeg's
# utilities alone would bring in the video acceleration and X libraries.
add_library(wyc_probe_libs INTERFACE)
target_include_directories(wyc_probe_libs INTERFACE
  $<TARGET_PROPERTY:PkgConfig::FFMPEG,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(wyc_probe_libs INTERFACE
  PkgConfig::DVDREAD PkgConfig::BLURAY PkgConfig::UCHARDET Threads::Threads)
target_link_options(wyc_probe_libs INTERFACE LINKER:--as-needed)
set(WYC_PROBE_LIBS wyc_probe_libs)
