# The Windows installer built by scripts/windows/build: Parlo-<version>-win64-setup.exe, a
# 64-bit NSIS installer (CPack) that puts into one folder (Program Files\Parlo) the three
# programs, every library they load (their imports, followed from library to library),
# Qt's plugins, MariaDB Connector/C's authentication plugins, Qt's French translation, a
# qt.conf, the sounds under son\ and images\logo_blanc.bmp; a "Parlo" shortcut in the Start
# menu starts the program in that folder (it reads son\ from its working folder); the
# scheduled task "Parlo agent" runs the agent every 5 minutes once switched on (it is created
# disabled); an uninstaller removes it all. "/S" installs and uninstalls without a question.
if(NOT PARLO_WIN_PREFIX)
  message(FATAL_ERROR "The Windows installer needs PARLO_WIN_PREFIX (scripts/windows/build sets it)")
endif()

install(TARGETS parlo parlo-settings parlo-agent RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/son DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/logo_blanc.bmp DESTINATION images)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION .)

# Qt's French catalogue of its own buttons and dialogs: the host's copy (the same Qt
# version; translations do not depend on the system).
find_file(PARLO_QTBASE_FR qtbase_fr.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT PARLO_QTBASE_FR)
  message(FATAL_ERROR "qtbase_fr.qm was not found in /usr/share/qt6/translations (Debian's qt6-translations-l10n)")
endif()
install(FILES ${PARLO_QTBASE_FR} DESTINATION translations)

# Plugins and libraries: copied, stripped and checked at install time (cmake/windows/deploy.cmake).
set(PARLO_DEPLOY_SEARCH_DIRS
  ${PARLO_WIN_PREFIX}/qt6/bin ${PARLO_WIN_PREFIX}/bin ${PARLO_WIN_PREFIX}/lib/mariadb
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
install(CODE "
  set(PARLO_DEPLOY_PREFIX \"${PARLO_WIN_PREFIX}\")
  set(PARLO_DEPLOY_SEARCH_DIRS \"${PARLO_DEPLOY_SEARCH_DIRS}\")
  set(PARLO_DEPLOY_OBJDUMP \"${CMAKE_OBJDUMP}\")
  set(PARLO_DEPLOY_STRIP \"${CMAKE_STRIP}\")
  set(PARLO_DEPLOY_PROGRAMS parlo.exe parlo-settings.exe parlo-agent.exe)
  include(\"${CMAKE_CURRENT_LIST_DIR}/deploy.cmake\")
")

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Parlo)
set(CPACK_PACKAGE_VENDOR "Parlo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SMS et messages WhatsApp d'un établissement scolaire")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Parlo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Parlo)
set(CPACK_PACKAGE_FILE_NAME "Parlo-${PROJECT_VERSION}-win64-setup")
set(CPACK_STRIP_FILES ON)
# A 64-bit installer (the template of cmake/windows, "Target amd64-unicode") installing into
# the 64-bit Program Files.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Parlo)
set(CPACK_NSIS_DISPLAY_NAME Parlo)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME parlo.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The agent's scheduled task, created disabled (cmake/windows/agent-task.nsh).
# (Included in the installation's section: its macros serve the uninstaller's, further on.)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include '${CMAKE_CURRENT_LIST_DIR}/agent-task.nsh'
  !insertmacro ParloCreateAgentTask")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro ParloDeleteAgentTask")
include(CPack)
