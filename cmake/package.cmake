# The packages of what the program installs: the Debian package, and for
# Windows a ZIP and an NSIS installer.  Read by CMakeLists.txt.

# cpack -G DEB in the build folder makes the Debian package; configure
# that build with -DDERIV_DEB=ON.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deriv)
set(CPACK_PACKAGE_CONTACT "The deriv developers <deriv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "forward-difference derivative of sin(x), its error and graphs")
set(CPACK_PACKAGE_DESCRIPTION
    "deriv asks for a number of intervals and two bounds, samples sin(x) on\n\
that grid, approximates its derivative by forward differences, compares\n\
them with cos(x) and reports the largest error and where it lies. It saves\n\
the whole table to deriv_data and shows the function, the derivatives and\n\
the error through gnuplot, in a window or as text at a console.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# For Windows, cpack in the build folder makes a ZIP and an NSIS installer
# (Debian's nsis) of the same folders.  The installer goes to Program
# Files and can put bin\ on the user's PATH: on its options page, or in a
# silent install (/S) given /ADD_TO_PATH_CURRENT_USER, which has no
# pages.  The uninstaller takes it off again.
if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_VENDOR "The deriv developers")
  set(CPACK_PACKAGE_FILE_NAME deriv-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY deriv)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY deriv)
  set(CPACK_NSIS_PACKAGE_NAME deriv)
  set(CPACK_NSIS_DISPLAY_NAME deriv)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_MODIFY_PATH ON)
  # In single quotes: CPack hands double quotes on unescaped.
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  Push $CMDLINE
  Push '/ADD_TO_PATH_CURRENT_USER'
  Call StrStr
  Pop $0
  StrCmp $0 '' derivpathasked
    StrCpy $DO_NOT_ADD_TO_PATH 0
    StrCpy $ADD_TO_PATH_ALL_USERS 0
    StrCpy $ADD_TO_PATH_CURRENT_USER 1
    WriteRegStr SHCTX 'Software\Microsoft\Windows\CurrentVersion\Uninstall\deriv' 'DoNotAddToPath' '0'
    WriteRegStr SHCTX 'Software\Microsoft\Windows\CurrentVersion\Uninstall\deriv' 'AddToPathAllUsers' '0'
    WriteRegStr SHCTX 'Software\Microsoft\Windows\CurrentVersion\Uninstall\deriv' 'AddToPathCurrentUser' '1'
  derivpathasked:
]=])
endif()
include(CPack)
