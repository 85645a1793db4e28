# `cmake --install <build> --prefix <prefix>` lays the program out like a desktop
# application: the program in bin/, the codec library and its disc probe program in lib/
# (the program's RUNPATH is $ORIGIN/../lib; the library starts the probe from its own
# folder), the Resources with their fonts in share/quorvel-video-converter/ (where
# QIAnyUtil::getResourcePath looks when there is no Resources folder beside bin/), the
# menu entry in share/applications and the icons in share/icons/hicolor.
set(VC_INSTALL_NAME quorvel-video-converter)
install(TARGETS QuorvelVideoConverter RUNTIME DESTINATION bin)
install(TARGETS WYCodec LIBRARY DESTINATION lib)
install(TARGETS wycodec_disc_probe RUNTIME DESTINATION lib)
install(DIRECTORY ${VC_RESOURCES_DIR}/ DESTINATION share/${VC_INSTALL_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/resources/${VC_INSTALL_NAME}.desktop DESTINATION share/applications)
install(DIRECTORY ${VC_ICONS_DIR}/hicolor DESTINATION share/icons)
