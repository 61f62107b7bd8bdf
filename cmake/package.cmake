# The manual pages, made at build time from the --help texts, and the Debian
# packages that `make package` builds with CPack, one per install component:
# quilvarendos (component game: the binary, the menu entry, the icons
# (desktop.cmake installs those), the manual page, the copyright and the
# changelog) and quilvarendos-board (component board: the board server, its
# manual page, its service and, when it was built, the page;
# board_package.cmake).
include(GNUInstallDirs)
find_program(QV_GZIP gzip REQUIRED)

set(QV_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(QV_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# NAME.SECTION.gz in QV_MAN_DIR, written by TOOL, installed with COMPONENT.
function(qv_manual_page name section tool component)
    set(page ${QV_MAN_DIR}/${name}.${section})
    add_custom_command(OUTPUT ${page} ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_MAN_DIR}
        COMMAND ${tool} ${page} ${section}
        COMMAND ${QV_GZIP} -9 -n -k -f ${page}
        DEPENDS ${tool}
        COMMENT "Writing the manual page of ${name}"
        VERBATIM)
    add_custom_target(qv_man_${component} ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${component})
endfunction()

# A package's changelog: one entry for the version being built, dated by
# SOURCE_DATE_EPOCH when it is set (a reproducible build), else today; with
# the copyright in /usr/share/doc/PACKAGE.
set(QV_PACKAGE_MAINTAINER "quilvarendos developers <quilvarendos@example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")
string(TIMESTAMP QV_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
function(qv_package_docs package component)
    set(dir ${QV_DOC_DIR}/${package})
    set(QV_CHANGELOG_PACKAGE ${package})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${dir}/changelog @ONLY)
    add_custom_command(OUTPUT ${dir}/changelog.gz
        COMMAND ${QV_GZIP} -9 -n -k -f ${dir}/changelog
        DEPENDS ${dir}/changelog
        COMMENT "Compressing the changelog of ${package}"
        VERBATIM)
    add_custom_target(qv_docs_${component} ALL DEPENDS ${dir}/changelog.gz)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

add_executable(qv_make_manpage src/platform/native/make_manpage.cpp)
target_link_libraries(qv_make_manpage PRIVATE qv_platform)
qv_manual_page(quilvarendos 6 qv_make_manpage game)
qv_package_docs(quilvarendos game)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_PACKAGE_NAME quilvarendos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "quilvarendos developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries each package's binary links, as dpkg-shlibdeps finds their
# packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Each package's description: its summary line, then the text.
set(CPACK_DEBIAN_GAME_PACKAGE_NAME quilvarendos)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "16-colour arcade target game
A single-screen arcade game in 16 colours. A cannon at the bottom of the
play field turns under the arrow keys and fires at a ring-shaped target with
a cross, which flies a random path, faster at every level. Six levels, a
status panel with Hebrew labels, and an autopilot that plays by itself.
It runs in a window (SDL2) in six classic screen modes, or headless, and
records and replays games.")
if(QV_BUILD_BOARD)
    include(cmake/board_package.cmake)
endif()
include(CPack)
