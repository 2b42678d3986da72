#!/usr/bin/env bash
# CPU used by a 2 s wait for a key with a real window open, under Xvfb.
#   bench/wait_bench_xvfb.sh <plot_bench>
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/support/xvfb.sh"
BENCH=${1:-build/bench/plot_bench}
dir=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$dir"' EXIT
xvfb_start "$dir" || exit 1
export SDL_VIDEODRIVER=x11
"$BENCH" wait
