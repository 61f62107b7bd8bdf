# The manual page, made at build time from the --help text, and the Debian
# package that `make package` builds with CPack: the binary, the menu entry,
# the icons (desktop.cmake installs those), the manual page, the copyright
# and the changelog.
include(GNUInstallDirs)
find_program(QV_GZIP gzip REQUIRED)

set(QV_MAN_SECTION 6)
set(QV_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(QV_MAN_PAGE ${QV_MAN_DIR}/quilvarendos.${QV_MAN_SECTION})
add_executable(qv_make_manpage src/platform/native/make_manpage.cpp)
target_link_libraries(qv_make_manpage PRIVATE qv_platform)
add_custom_command(OUTPUT ${QV_MAN_PAGE} ${QV_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_MAN_DIR}
    COMMAND qv_make_manpage ${QV_MAN_PAGE} ${QV_MAN_SECTION}
    COMMAND ${QV_GZIP} -9 -n -k -f ${QV_MAN_PAGE}
    DEPENDS qv_make_manpage
    COMMENT "Writing the manual page"
    VERBATIM)

# The package's changelog: one entry for the version being built, dated by
# SOURCE_DATE_EPOCH when it is set (a reproducible build), else today.
set(QV_PACKAGE_MAINTAINER "quilvarendos developers <quilvarendos@example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")
string(TIMESTAMP QV_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(QV_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
configure_file(packaging/changelog.in ${QV_DOC_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${QV_DOC_DIR}/changelog.gz
    COMMAND ${QV_GZIP} -9 -n -k -f ${QV_DOC_DIR}/changelog
    DEPENDS ${QV_DOC_DIR}/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(qv_docs ALL DEPENDS ${QV_MAN_PAGE}.gz ${QV_DOC_DIR}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${QV_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${QV_MAN_SECTION})
install(FILES packaging/copyright ${QV_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilvarendos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "quilvarendos developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "16-colour arcade target game")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-screen arcade game in 16 colours. A cannon at the bottom of the
play field turns under the arrow keys and fires at a ring-shaped target with
a cross, which flies a random path, faster at every level. Six levels, a
status panel with Hebrew labels, and an autopilot that plays by itself.
It runs in a window (SDL2) in six classic screen modes, or headless, and
records and replays games.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, as dpkg-shlibdeps finds their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
