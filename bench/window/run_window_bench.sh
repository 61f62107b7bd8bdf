#!/bin/sh
# Runs the window benchmark on a private Xvfb and reports the X server's CPU
# share alongside the game's.
#   run_window_bench.sh BENCH_BINARY [FRAMES] [extra game options...]
set -eu
bench=$1
shift
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fdfile"' EXIT
while [ ! -s "$fdfile" ]; do sleep 0.05; done
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
x0=$(ticks $xvfb)
t0=$(date +%s.%N)
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$(cat "$fdfile")" "$bench" "$@"
x1=$(ticks $xvfb)
t1=$(date +%s.%N)
awk -v a="$x0" -v b="$x1" -v s="$t0" -v e="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "xvfb cpu %.1f%% of one core (whole run, start-up included)\n", (b - a) / hz / (e - s) * 100 }'
