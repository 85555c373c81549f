# System install (cmake --install) and the Debian package (cpack -G DEB) of Keyzel95.
include(GNUInstallDirs)

# The program folder: the program beside its shipped files, where it looks for them. A system
# install cannot be written by its users; their settings go to their own folder then.
set(KEYZEL_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/keyzel95)
install(TARGETS Keyzel95 RUNTIME DESTINATION ${KEYZEL_INSTALL_PROGRAM_DIR})
list(TRANSFORM KEYZEL_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/data/ OUTPUT_VARIABLE keyzel_data_paths)
install(FILES ${keyzel_data_paths} DESTINATION ${KEYZEL_INSTALL_PROGRAM_DIR})

# The keyzel95 command: a relative link, so the tree may be moved or unpacked anywhere. The
# program finds its folder through the link.
file(RELATIVE_PATH keyzel_link_target /root/${CMAKE_INSTALL_BINDIR} /root/${KEYZEL_INSTALL_PROGRAM_DIR}/Keyzel95)
file(CREATE_LINK ${keyzel_link_target} ${KEYZEL_DESKTOP_DIR}/keyzel95 SYMBOLIC)
install(FILES ${KEYZEL_DESKTOP_DIR}/keyzel95 DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${KEYZEL_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KEYZEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(keyzel_icons ${PROJECT_SOURCE_DIR}/data/desktop/icons)
install(FILES ${keyzel_icons}/Keyzel95.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KEYZEL_APP_ID}.svg)
foreach(size IN LISTS KEYZEL_ICON_SIZES)
  install(FILES ${keyzel_icons}/Keyzel95-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KEYZEL_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keyzel95)
set(CPACK_PACKAGE_VERSION ${KEYZEL_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane Systems Ltd")
set(CPACK_PACKAGE_CONTACT "Quorvane Systems Ltd <keyzel95@qsl.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "palette of accented and special characters")
set(CPACK_PACKAGE_DESCRIPTION
  "A small window of keys, one per character of the chosen language; a click puts the character on the clipboard as plain or rich text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.qsl.example.com/)
# Dependencies come from the shared libraries the program links; the window-system plugin is
# loaded at run time, which no such scan sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
include(CPack)
