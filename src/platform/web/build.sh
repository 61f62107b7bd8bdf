#!/bin/sh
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

# The engine and the run driver, which do no I/O; the rest of src/platform
# reads files and links libpng.
sources=$(cd "$root" && ls src/gfx/*.cpp src/game/*.cpp src/objects/*.cpp src/panel/*.cpp \
    src/autopilot/*.cpp src/driver/*.cpp src/platform/web/*.cpp)
newest_header=$(cd "$root" && ls -t src/*/*.h src/platform/*/*.h 2>/dev/null | head -n 1)

objects=""
stale=""
for src in $sources; do
    o="$obj/$(echo "$src" | tr / _ | sed 's/\.cpp$/.o/')"
    objects="$objects $o"
    if [ ! -f "$o" ] || [ "$root/$src" -nt "$o" ] || [ "$root/$newest_header" -nt "$o" ] ||
        [ "$0" -nt "$o" ] || [ "$flags_file" -nt "$o" ]; then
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

exports="_qv_open,_qv_start,_qv_frame,_qv_key,_qv_layout,_qv_view,_qv_rgba,_qv_prompt,\
_qv_message,_qv_hook_state,_qv_hook_crcs,_qv_hook_key_log,_malloc,_free"
# Keeping and sharing games (web_keep.cpp).
exports="$exports,_qv_watch,_qv_watch_packed,_qv_pack,_qv_packed_length,_qv_refuse_replay,\
_qv_replay_text,_qv_replay_length,_qv_replay_name,_qv_replay_note,_qv_replay_summary,\
_qv_replay_limits,_qv_link_problem,_qv_best_clear,_qv_best_add,_qv_best_work,_qv_best_list,\
_qv_best_candidate,_qv_best_queue,_qv_best_offer"

echo "em++ -o $out/quilvarendos.js"
# shellcheck disable=SC2086
em++ $objects -O2 -o "$out/quilvarendos.js" \
    -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 \
    -sMODULARIZE=1 -sEXPORT_NAME=createQuilvarendos \
    -sEXPORTED_FUNCTIONS="$exports" \
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,HEAPU8,HEAP32

cp "$here/index.html" "$here/quilvarendos-page.js" "$here/quilvarendos.css" "$out/"
cp "$here/quilvarendos-replays.js" "$here/quilvarendos-best.js" "$out/"
echo "built $out"
