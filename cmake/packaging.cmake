# The Debian package built by scripts/package: the program, parlo-settings, the sending
# agent with its systemd service and timer (installed disabled), the sounds
# (in /usr/share/parlo/son, where the installed program finds them from any directory),
# a desktop entry and an icon. The libraries come from dpkg-shlibdeps; the Qt plugins the
# program loads at run time (the MySQL/MariaDB driver, the window-system plugins) are
# declared by name, so that apt brings them along.
include(GNUInstallDirs)
install(TARGETS parlo parlo-settings parlo-agent RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/son DESTINATION ${CMAKE_INSTALL_DATADIR}/parlo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/parlo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/parlo-agent.service ${PROJECT_SOURCE_DIR}/packaging/parlo-agent.timer
        DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/parlo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlo)
set(CPACK_PACKAGE_VENDOR "Parlo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SMS et messages WhatsApp d'un établissement scolaire")
set(CPACK_PACKAGE_CONTACT "Parlo <support@parlo.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs are built with debugging information; the package ships them stripped.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, libmariadb3, qt6-qpa-plugins, libqt6multimedia6")
include(CPack)
