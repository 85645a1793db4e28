# `cmake --install <build> --prefix <prefix>` lays the program out like a desktop
# application: the program in bin/, the codec library in lib/ (the program's RUNPATH is
# $ORIGIN/../lib), the Resources with their fonts in share/quorvel-video-converter/ (where
# QIAnyUtil::getResourcePath looks when there is no Resources folder beside bin/), the
# menu entry in share/applications and the icons in share/icons/hicolor.
set(VC_INSTALL_NAME quorvel-video-converter)
install(TARGETS QuorvelVideoConverter RUNTIME DESTINATION bin)
install(TARGETS WYCodec LIBRARY DESTINATION lib)
install(DIRECTORY ${VC_RESOURCES_DIR}/ DESTINATION share/${VC_INSTALL_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/resources/${VC_INSTALL_NAME}.desktop DESTINATION share/applications)
install(DIRECTORY ${VC_ICONS_DIR}/hicolor DESTINATION share/icons)
