# Desktop front end (SDL2). Only these files touch SDL.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(qv_desktop STATIC
    src/platform/desktop/desktop.cpp
)
target_link_libraries(qv_desktop PUBLIC qv_platform PkgConfig::SDL2)
