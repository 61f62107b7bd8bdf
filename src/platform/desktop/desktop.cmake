# Desktop front end (SDL2). SDL is seen by audio.*, overlay.*, video.*, present*, input.*,
# gamepad.*, keymap.*, x11_window.*, attract_show.*, session.*, sdl_handles.h and desktop.cpp in
# src/platform/desktop/ and by no other file under src/ (desktop.h, which
# main and the window benchmark include, does not include it); Xlib only by
# x11_window.cpp.
include(GNUInstallDirs)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_library(qv_desktop STATIC
    src/platform/desktop/attract_show.cpp # the best kept games at an idle end screen
    src/platform/desktop/board_send.cpp # a game to the world board, on its own thread
    src/platform/desktop/audio.cpp     # the frames' sounds through SDL's audio
    src/platform/desktop/banner.cpp    # what the window says over the picture (pure)
    src/platform/desktop/desktop.cpp   # the loop, its pacing, the end of a game
    src/platform/desktop/gamepad.cpp   # game controllers, hot-plug, turn repeat
    src/platform/desktop/input.cpp     # events, focus, the window's keys
    src/platform/desktop/keymap.cpp    # SDL keys -> the game's keystrokes (pure)
    src/platform/desktop/overlay.cpp   # the banner over the presented picture
    src/platform/desktop/present.cpp   # upload, scaling, present, screenshots
    src/platform/desktop/present_race.cpp # a race's column beside the picture
    src/platform/desktop/race_panel.cpp # the race's column: layout, picture, words (pure)
    src/platform/desktop/session.cpp   # the title, the bar, a race's column
    src/platform/desktop/sharp_scale.cpp # sharp scaling on the CPU (pure)
    src/platform/desktop/snapshot.cpp  # screenshot names (pure)
    src/platform/desktop/title.cpp     # the window title (pure)
    src/platform/desktop/viewer_bar.cpp # the bar below the picture (pure)
    src/platform/desktop/video.cpp     # video driver, renderer, window, textures
    src/platform/desktop/x11_window.cpp # what only the X server tells or does
)
target_link_libraries(qv_desktop PUBLIC qv_platform PkgConfig::SDL2 PRIVATE PkgConfig::X11)

# The application icon: the target figure drawn by the game's own device.
add_executable(qv_make_icon src/platform/desktop/make_icon.cpp)
target_link_libraries(qv_make_icon PRIVATE qv_platform)
set(QV_ICON_SIZES 48 192)
set(QV_ICON_FILES)
foreach(size ${QV_ICON_SIZES})
    math(EXPR factor "${size} / 48")
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/quilvarendos.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
        COMMAND qv_make_icon ${icon} ${factor}
        DEPENDS qv_make_icon
        COMMENT "Drawing the ${size}x${size} icon")
    list(APPEND QV_ICON_FILES ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(qv_icons ALL DEPENDS ${QV_ICON_FILES})

# `make install`: the binary (defined after this file is read), the menu
# entry and the icons.
cmake_language(DEFER CALL install TARGETS quilvarendos RUNTIME DESTINATION ${QV_INSTALL_GAMESDIR})
install(FILES src/platform/desktop/quilvarendos.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
