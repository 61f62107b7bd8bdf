pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
find_package(nlohmann_json 3 REQUIRED)

add_library(qv_board STATIC
    src/board/daily.cpp
    src/board/games.cpp
    src/board/help.cpp
    src/board/jobs.cpp
    src/board/names.cpp
    src/board/postgres_db.cpp
    src/board/server.cpp
    src/board/sqlite_db.cpp
    src/board/store.cpp
)
target_link_libraries(qv_board PUBLIC qv_driver PkgConfig::HTTPLIB PkgConfig::SQLITE PkgConfig::LIBPQ
    PkgConfig::ICU PkgConfig::NETTLE nlohmann_json::nlohmann_json)

add_executable(quilvarendos-board src/board/main.cpp)
target_link_libraries(quilvarendos-board PRIVATE qv_board)

# Its manual page (cmake/board_package.cmake) is made from its --help text.
add_executable(qv_make_board_manpage src/board/make_manpage.cpp)
target_link_libraries(qv_make_board_manpage PRIVATE qv_board qv_platform)
