# The quilvarendos-board package (component board): the server in /usr/bin
# (a daemon, but one any user may also run by hand, so not /usr/sbin), its
# manual page in section 1, its systemd service with the options file it
# reads (a conffile), the copyright and the changelog, and the page when it
# is built here.
qv_manual_page(quilvarendos-board 1 qv_make_board_manpage board)
qv_package_docs(quilvarendos-board board)
install(TARGETS quilvarendos-board RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT board)

# The page, built with em++ by src/platform/web/build.sh into a fresh folder
# that replaces the last one only when the whole build succeeded, so the
# package never holds a stale or half page. Its objects are shared with the
# browser tests' build (build/web-obj).
set(QV_BOARD_PAGE AUTO CACHE STRING
    "Build the page (em++) into the quilvarendos-board package: ON, OFF or AUTO (when em++ is there)")
set_property(CACHE QV_BOARD_PAGE PROPERTY STRINGS AUTO ON OFF)
find_program(QV_EMXX em++)
if(QV_BOARD_PAGE STREQUAL AUTO)
    if(QV_EMXX)
        set(qv_with_page ON)
    else()
        set(qv_with_page OFF)
    endif()
else()
    set(qv_with_page ${QV_BOARD_PAGE})
endif()
# Where the package puts it (the service's --page).
set(QV_BOARD_PAGE_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/quilvarendos-board/page)
if(qv_with_page)
    if(NOT QV_EMXX)
        message(FATAL_ERROR "QV_BOARD_PAGE needs em++ (scripts/deps.sh web installs it)")
    endif()
    set(page ${CMAKE_BINARY_DIR}/page)
    # Everything build.sh reads: sources, headers, the page's own files.
    file(GLOB_RECURSE qv_page_inputs CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
        ${PROJECT_SOURCE_DIR}/src/platform/web/*)
    add_custom_command(OUTPUT ${page}.stamp
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${page}.new
        COMMAND ${CMAKE_COMMAND} -E env QV_MAKE_ICON=$<TARGET_FILE:qv_make_icon>
                ${PROJECT_SOURCE_DIR}/src/platform/web/build.sh ${page}.new
                ${CMAKE_BINARY_DIR}/web-obj
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${page}
        COMMAND ${CMAKE_COMMAND} -E rename ${page}.new ${page}
        COMMAND ${CMAKE_COMMAND} -E touch ${page}.stamp
        DEPENDS ${qv_page_inputs} ${PROJECT_SOURCE_DIR}/cmake/determinism.flags qv_make_icon
        COMMENT "Building the page with em++"
        VERBATIM)
    add_custom_target(qv_board_page ALL DEPENDS ${page}.stamp)
    install(DIRECTORY ${page}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quilvarendos-board/page
            COMPONENT board)
    set(QV_BOARD_PAGE_OPTION " --page ${QV_BOARD_PAGE_DIR}")
else()
    message(STATUS "The quilvarendos-board package leaves the page out "
                   "(QV_BOARD_PAGE=${QV_BOARD_PAGE}, em++: ${QV_EMXX})")
    set(QV_BOARD_PAGE_OPTION "")
endif()

# The service and its options, for the package only (EXCLUDE_FROM_ALL: not
# `make install`, whose prefix is not the system's).
configure_file(packaging/quilvarendos-board.default.in ${QV_DOC_DIR}/quilvarendos-board.default
               @ONLY)
install(FILES packaging/quilvarendos-board.service DESTINATION /lib/systemd/system
        COMPONENT board EXCLUDE_FROM_ALL)
install(FILES ${QV_DOC_DIR}/quilvarendos-board.default DESTINATION /etc/default
        RENAME quilvarendos-board COMPONENT board EXCLUDE_FROM_ALL)
# dpkg keeps an administrator's changes to the options file across upgrades.
file(WRITE ${QV_DOC_DIR}/quilvarendos-board-control/conffiles "/etc/default/quilvarendos-board\n")

list(APPEND CPACK_COMPONENTS_ALL board)
set(CPACK_DEBIAN_BOARD_PACKAGE_NAME quilvarendos-board)
set(CPACK_DEBIAN_BOARD_PACKAGE_SECTION net)
set(CPACK_DEBIAN_BOARD_PACKAGE_SUGGESTS "nginx, postgresql")
set(CPACK_DEBIAN_BOARD_PACKAGE_CONTROL_EXTRA ${QV_DOC_DIR}/quilvarendos-board-control/conffiles)
set(CPACK_DEBIAN_BOARD_DESCRIPTION
    "world board server for quilvarendos
A server that keeps a world board of quilvarendos games. Every submitted game
is played again on the server with every frame checked before it ranks, so a
score cannot be typed in; a daily challenge gives everyone one seed a day. It
answers a small JSON API over HTTP, serves the game's page beside it, and
keeps the board in SQLite or, for several server processes, in PostgreSQL.
The package holds a systemd service, not enabled when it is installed.")
