#!/bin/bash
# Builds the browser version into OUT_DIR (default build/web): the engine and
# web_main.cpp compiled to WebAssembly with em++, plus the page.
# Usage: src/platform/web/build.sh [OUT_DIR [OBJ_DIR]]
# Objects are cached in OBJ_DIR (default OUT_DIR-obj) and rebuilt when their
# source or any header is newer.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:-$root/build/web}
obj=${2:-$out-obj}

if ! command -v em++ >/dev/null 2>&1; then
    echo "build.sh: em++ not found (scripts/deps.sh web installs it)" >&2
    exit 1
fi
# em++ needs acorn, which Debian keeps in /usr/share/nodejs; a Node.js that
# did not come from Debian does not look there by itself.
if [ -d /usr/share/nodejs ]; then
    NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    export NODE_PATH
fi

# Same arithmetic as the native build: the determinism flags from the file
# CMake reads, so every pixel comes out the same.
flags_file="$root/cmake/determinism.flags"
if [ ! -f "$flags_file" ]; then
    echo "build.sh: $flags_file not found" >&2
    exit 1
fi
CXXFLAGS="-std=c++20 -O2 $(grep '^-' "$flags_file" | tr '\n' ' ')-Wall -Wextra -I$root/src"

mkdir -p "$out" "$obj"

# Whether file $1 is newer than file $2 (POSIX sh has no -nt).
newer() {
    [ -n "$(find "$1" -prune -newer "$2" 2>/dev/null)" ]
}

# The engine and the run driver, which do no I/O; the rest of src/platform
# reads files and links libpng.
# (page_protocol.cpp and make_protocol.cpp are a tool of this build, below.)
sources=$(cd "$root" && for f in src/gfx/*.cpp src/game/*.cpp src/objects/*.cpp src/panel/*.cpp \
    src/autopilot/*.cpp src/driver/*.cpp src/platform/web/*.cpp; do
    case $f in *_protocol.cpp) ;; *) echo "$f" ;; esac
done)
newest_header=$(cd "$root" && ls -t src/*/*.h src/platform/*/*.h 2>/dev/null | head -n 1)

objects=""
stale=""
for src in $sources; do
    o="$obj/$(echo "$src" | tr / _ | sed 's/\.cpp$/.o/')"
    objects="$objects $o"
    if [ ! -f "$o" ] || newer "$root/$src" "$o" || newer "$root/$newest_header" "$o" ||
        newer "$0" "$o" || newer "$flags_file" "$o"; then
        stale="$stale $src:$o"
    fi
done

if [ -n "$stale" ]; then
    # Compile the stale objects in parallel; stop at the first failure.
    echo "$stale" | tr ' ' '\n' | grep . |
        xargs -P "$(nproc 2>/dev/null || echo 4)" -n 1 sh -c '
            src=${1%%:*}; o=${1#*:}
            echo "em++ $src"
            em++ $0 -c "'"$root"'/$src" -o "$o.tmp" && mv "$o.tmp" "$o"' "$CXXFLAGS"
fi

# The module's functions the scripts call: each one declared in web_exports.h,
# grouped alike (PageProtocol.* fails when the two lists differ), and the
# C library's heap.
exports="_qv_open,_qv_start,_qv_frame,_qv_key,_qv_layout,_qv_view,_qv_rgba,_qv_prompt,\
_qv_message,_qv_hook_state,_qv_hook_crcs,_qv_hook_key_log,_malloc,_free"
# Touch, gamepads, the pause and the page's words (page_input.h).
exports="$exports,_qv_language,_qv_text,_qv_regions,_qv_touch,_qv_touch_restart,_qv_pad,_qv_visibility,_qv_status"
# Keeping and sharing games (web_keep.cpp).
exports="$exports,_qv_watch,_qv_watch_packed,_qv_pack,_qv_packed_length,_qv_refuse_replay,\
_qv_replay_text,_qv_replay_length,_qv_replay_name,_qv_replay_note,_qv_replay_summary,\
_qv_replay_limits,_qv_link_problem,_qv_best_clear,_qv_best_add,_qv_best_work,_qv_best_list,\
_qv_best_candidate,_qv_best_queue,_qv_best_offer,_qv_words"
# The world board (web_board.cpp).
exports="$exports,_qv_board_words,_qv_board_query,_qv_board_choices,_qv_challenge,_qv_challenge_over,\
_qv_board_answered,_qv_board_sent"
# Attract mode (web_main.cpp).
exports="$exports,_qv_attract_tick,_qv_attract_press,_qv_attract_follows"
# The replay viewer and the key display (web_viewer.cpp).
exports="$exports,_qv_viewer_act,_qv_viewer_seek,_qv_viewer_state,_qv_viewer_text"
# Challenges raced beside the player's game (web_race.h).
exports="$exports,_qv_race_packed,_qv_racing,_qv_race_rgba,_qv_race_line,_qv_race_summary"
# The sounds, the settings and what is read aloud (web_sound.cpp, web_announce.cpp).
exports="$exports,_qv_sound_take,_qv_sound_cut,_qv_sound_cues,_qv_sound_render,_qv_sound_samples,\
_qv_announce,_qv_sound_muted"
# The settings section: the sound and the palette, kept (web_settings.cpp).
exports="$exports,_qv_settings_read,_qv_settings,_qv_set_muted,_qv_set_volume,_qv_set_palette,\
_qv_settings_text,_qv_settings_words"
# Its keys group (web_keys.cpp).
exports="$exports,_qv_keys_text,_qv_bind_key,_qv_bind_button,_qv_default_keys,_qv_keys_said"

echo "em++ -o $out/quilvarendos.js"
# shellcheck disable=SC2086
em++ $objects -O2 -o "$out/quilvarendos.js" \
    -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 \
    -sMODULARIZE=1 -sEXPORT_NAME=createQuilvarendos \
    -sEXPORTED_FUNCTIONS="$exports" \
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,HEAPU8,HEAP32

# The page's files: its HTML, scripts, style and manifest (sw.js is written below).
for f in "$here"/*.html "$here"/*.js "$here"/*.css "$here"/*.webmanifest; do
    [ "$(basename "$f")" = sw.js ] || cp "$f" "$out/"
done

# What the page asks at load: whether a board serves it. Here, no; the world
# board answers this path itself with {"board":true} (src/board/server.h).
echo '{"board":false}' >"$out/board.json"

# The numbers the scripts share with the module, from its headers
# (page_protocol.h), written by a program built here with the host's c++.
make_protocol="$obj/qv_make_protocol"
protocol_sources="src/platform/web/page_protocol.cpp src/platform/web/make_protocol.cpp"
# shellcheck disable=SC2086
newest_protocol=$(cd "$root" && ls -t $protocol_sources | head -n 1)
if [ ! -x "$make_protocol" ] || newer "$root/$newest_protocol" "$make_protocol" ||
    newer "$root/$newest_header" "$make_protocol"; then
    echo "c++ -o $make_protocol"
    # shellcheck disable=SC2086
    (cd "$root" && c++ -std=c++20 -O1 -Isrc $protocol_sources -o "$make_protocol.tmp") &&
        mv "$make_protocol.tmp" "$make_protocol"
fi
"$make_protocol" "$out/quilvarendos-protocol.js"

# The app's icons, drawn by the game itself (qv_make_icon, which the native
# build makes; when there is none, one is built here with the host's c++).
make_icon=${QV_MAKE_ICON:-$root/build/qv_make_icon}
if [ ! -x "$make_icon" ]; then
    make_icon="$obj/qv_make_icon"
    icon_sources=$(cd "$root" && ls src/gfx/*.cpp src/game/*.cpp src/objects/*.cpp src/panel/*.cpp \
        src/autopilot/*.cpp src/platform/media/icon.cpp src/platform/media/png_writer.cpp src/driver/palettes.cpp \
        src/platform/desktop/make_icon.cpp)
    newest_source=$(cd "$root" && ls -t $icon_sources | head -n 1)
    if [ ! -x "$make_icon" ] || newer "$root/$newest_source" "$make_icon" ||
        newer "$root/$newest_header" "$make_icon"; then
        echo "c++ -o $make_icon"
        # shellcheck disable=SC2046,SC2086
        (cd "$root" && c++ -std=c++20 -O1 $(grep '^-' "$flags_file" | tr '\n' ' ') -Isrc \
            $icon_sources -o "$make_icon.tmp" $(pkg-config --cflags --libs libpng)) &&
            mv "$make_icon.tmp" "$make_icon"
    fi
fi
mkdir -p "$out/icons"
for size in 96 192 480; do
    "$make_icon" "$out/icons/quilvarendos-$size.png" $((size / 48))
done

# The offline copy: every file of the build but board.json (the server's to
# answer, sw.js asks the network for it), under a version that changes with
# any of them.
files=$(cd "$out" && find . -type f ! -name sw.js ! -name board.json ! -name '*.tmp' | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$out" && echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
list="'./'"
for f in $files; do list="$list, '$f'"; done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$here/sw.js" >"$out/sw.js"
echo "built $out"
