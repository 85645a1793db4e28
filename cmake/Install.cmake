# `cmake --install <build> --prefix <prefix>` lays the program out like a desktop
# application: the program in bin/, the codec library and its disc probe program in the
# program's own folder lib/quorvel-video-converter/ (the program's RUNPATH,
# VC_INSTALL_LIBDIR; the library starts the probe from its own folder) so that no
# unversioned library lands in the public library folder, the Resources with their fonts
# in share/quorvel-video-converter/ (where QIAnyUtil::getResourcePath looks when there is
# no Resources folder beside bin/), the menu entry in share/applications, the AppStream
# metainfo in share/metainfo and the icons in share/icons/hicolor.
set(VC_INSTALL_NAME quorvel-video-converter)
install(TARGETS QuorvelVideoConverter RUNTIME DESTINATION bin)
install(TARGETS WYCodec LIBRARY DESTINATION ${VC_INSTALL_LIBDIR})
install(TARGETS wycodec_disc_probe RUNTIME DESTINATION ${VC_INSTALL_LIBDIR})
install(DIRECTORY ${VC_RESOURCES_DIR}/ DESTINATION share/${VC_INSTALL_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/resources/${VC_INSTALL_NAME}.desktop DESTINATION share/applications)
install(FILES ${VC_METAINFO} DESTINATION share/metainfo)
install(DIRECTORY ${VC_ICONS_DIR}/hicolor DESTINATION share/icons)
