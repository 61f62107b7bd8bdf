#!/bin/sh
# The world board's reads under wrk: 64 connections for a few seconds on the
# board of 100 entries, beside the same bytes as a static file served by the
# same server (its floor). Prints requests a second and the p99 of each, and
# their ratio. Usage: bench/board/board_bench.sh BUILD_DIR [SECONDS]
set -eu

build=${1:?usage: board_bench.sh BUILD_DIR [SECONDS]}
seconds=${2:-5}
tmp=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

mkdir -p "$tmp/page" "$tmp/games"
"$build/quilvarendos-board" --data "$tmp/data" --listen 127.0.0.1:0 --page "$tmp/page" \
    --rate-limit 0 >"$tmp/out" 2>"$tmp/err" &
pid=$!
until grep -q '^listening on ' "$tmp/out"; do
    kill -0 "$pid" 2>/dev/null || { cat "$tmp/err" >&2; exit 1; }
    sleep 0.05
done
url=$(sed -n 's/^listening on //p' "$tmp/out")

# 100 short games of different seeds, each proved by the board.
i=1
while [ "$i" -le 100 ]; do
    "$build/quilvarendos" --headless --seed "$i" --speed normal --keys "1:space $((20 + i)):esc" \
        --record "$tmp/games/$i.qvr" >/dev/null
    "$build/quilvarendos" --submit "$tmp/games/$i.qvr" --board "$url" --name "player $i" >/dev/null
    i=$((i + 1))
done
board="$url/api/v1/board?mode=640x480&speed=normal&limit=100"
curl -s -o "$tmp/page/entries.json" "$board"

run() { # URL -> "requests/s p99"
    wrk -t 4 -c 64 -d "${seconds}s" --latency "$1" >"$tmp/wrk" 2>&1
    rps=$(awk '/^Requests\/sec:/ {print $2}' "$tmp/wrk")
    p99=$(awk '$1 == "99%" {print $2}' "$tmp/wrk")
    echo "$rps $p99"
}
run "$board" >"$tmp/board"
read -r board_rps board_p99 <"$tmp/board"
run "$url/entries.json" >"$tmp/file"
read -r file_rps file_p99 <"$tmp/file"
echo "reads at 64 connections, ${seconds} s each, $(wc -c <"$tmp/page/entries.json") bytes an answer:"
printf '  %-36s %12s req/s   p99 %s\n' "GET /api/v1/board (100 entries)" "$board_rps" "$board_p99"
printf '  %-36s %12s req/s   p99 %s\n' "the same bytes as a static file" "$file_rps" "$file_p99"
awk -v b="$board_rps" -v f="$file_rps" 'BEGIN { printf "  board / static file: %.2f\n", b / f }'
