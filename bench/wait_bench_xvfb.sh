#!/usr/bin/env bash
# CPU used by a 2 s wait for a key with a real window open, under Xvfb.
#   bench/wait_bench_xvfb.sh <plot_bench>
set -u
BENCH=${1:-build/bench/plot_bench}
dir=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$dir/display")"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset SDL_VIDEODRIVER
"$BENCH" wait
