# The Windows program's own parts and its packages: the icon, the UTF-8
# manifest, a zip that runs from any folder and an installer (CPack's ZIP and
# NSIS generators). Included by the top CMakeLists.txt in the Windows build.
enable_language(RC)

# The icon is made by a program of the build, run under Wine (the toolchain's emulator).
add_executable(dredmole_make_ico tools/make_ico.cpp)
target_link_libraries(dredmole_make_ico PRIVATE dredmole_session)
set(ico ${CMAKE_CURRENT_BINARY_DIR}/dredmole.ico)
add_custom_command(OUTPUT ${ico} COMMAND dredmole_make_ico ${ico} DEPENDS dredmole_make_ico VERBATIM)
set(manifest ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dredmole.manifest)
set(rc ${CMAKE_CURRENT_BINARY_DIR}/dredmole.rc)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/dredmole.rc.in ${rc} @ONLY)
target_sources(dredmole PRIVATE ${rc})
set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ico};${manifest}")

# Everything in one folder: the program needs no DLLs of its own.
install(TARGETS dredmole RUNTIME DESTINATION .)
install(FILES LICENSE README.md DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME dredmole)
set(CPACK_PACKAGE_VENDOR "DREDMOLE")
set(CPACK_PACKAGE_FILE_NAME dredmole-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY DREDMOLE)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY DREDMOLE)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# A Start-menu entry for the program, with its icon.
set(CPACK_PACKAGE_EXECUTABLES dredmole DREDMOLE)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# A 64-bit installer for the 64-bit program, into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME DREDMOLE)
set(CPACK_NSIS_PACKAGE_NAME DREDMOLE)
set(CPACK_NSIS_MUI_ICON ${ico})
set(CPACK_NSIS_MUI_UNIICON ${ico})
set(CPACK_NSIS_INSTALLED_ICON_NAME dredmole.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Replay files open with the game (and lose that when it is uninstalled); the
# commands are in files of their own, out of reach of CMake's quoting.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include ${CMAKE_CURRENT_SOURCE_DIR}/cmake/nsis_install.nsh")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!include ${CMAKE_CURRENT_SOURCE_DIR}/cmake/nsis_uninstall.nsh")
include(CPack)
