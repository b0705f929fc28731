# Installing and packaging: `cmake --install` puts the executable, its resources, the desktop
# entry, the icons and the AppStream metainfo where desktops look for them, and
# `cpack -G DEB` (scripts/package.sh) makes the .deb.
set(TRUNKLINE_APP_ID io.github.trunkline.TrunkLine)
set(TRUNKLINE_RELEASE_DATE 2026-12-24)
set(TRUNKLINE_ICON_SIZES 16 24 32 48 64 128 256 512)

# The icon is drawn by the game's own code at build time, sharp at every size, and as SVG.
add_executable(trunkline_icon packaging/make_icons.cpp packaging/trunk_line_icon.cpp)
target_link_libraries(trunkline_icon PRIVATE trunkline_platform)
set(TRUNKLINE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TRUNKLINE_ICON_FILES)
foreach(size ${TRUNKLINE_ICON_SIZES})
  list(APPEND TRUNKLINE_ICON_FILES ${TRUNKLINE_ICON_DIR}/${size}x${size}/apps/${TRUNKLINE_APP_ID}.png)
endforeach()
list(APPEND TRUNKLINE_ICON_FILES ${TRUNKLINE_ICON_DIR}/scalable/apps/${TRUNKLINE_APP_ID}.svg)
add_custom_command(OUTPUT ${TRUNKLINE_ICON_FILES}
  COMMAND trunkline_icon ${TRUNKLINE_ICON_DIR} ${TRUNKLINE_APP_ID} ${TRUNKLINE_ICON_SIZES}
  DEPENDS trunkline_icon
  COMMENT "Drawing the app icon")
add_custom_target(trunkline_icons ALL DEPENDS ${TRUNKLINE_ICON_FILES})

configure_file(packaging/trunkline.desktop.in
  ${CMAKE_BINARY_DIR}/${TRUNKLINE_APP_ID}.desktop @ONLY)
configure_file(packaging/trunkline.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${TRUNKLINE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS trunkline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trunkline)
install(FILES ${CMAKE_BINARY_DIR}/${TRUNKLINE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${TRUNKLINE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TRUNKLINE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trunkline)
set(CPACK_PACKAGE_VENDOR "The Trunk Line developers")
set(CPACK_PACKAGE_CONTACT "The Trunk Line developers <trunkline@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D runner along a line of tree trunks")
set(CPACK_PACKAGE_DESCRIPTION
  "An animal runs along a line of tree-trunk segments; a tap turns the whole line a quarter\n\
turn so that a branch in its way swings aside. The coins it collects buy vehicles that are\n\
driven through ten courses in a lumber yard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executable links, as dpkg-shlibdeps finds their packages, and the UI font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
