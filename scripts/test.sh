#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test.
#   scripts/test.sh             the normal build (build/)
#   scripts/test.sh --sanitize  the same under ASan + UBSan (build-asan/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=build
# CI builds warning-free (any warning of the compiler fails the build), and a
# program the window tests need that is missing stops the configure instead of
# leaving those tests out.
# The tests and benchmarks are asked for by name: the main job
# (scripts/run-example.sh) configures the same build/ without them.
flags=(-DPROBE_WERROR=ON -DPROBE_REQUIRE_WINDOW_TESTS=ON -DPROBE_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags+=(-DPROBE_SANITIZE=ON -DPROBE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  flags+=(-DPROBE_BENCH=ON)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
# The house rules, before the build: every include points down the layers and
# closes no loop; every function of the product code stays within cognitive
# complexity 25, 60 lines and 6 parameters (clang-tidy over the compile
# commands of the configure above). A failure is counted with the tests'.
status=0
python3 scripts/check-layers.py || status=1
python3 scripts/check-complexity.py "$dir" || status=1
cmake --build "$dir" -j "$(nproc)"
cd "$dir"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Every test must pass the first time, except those that drive a real window
# (CTest label `window`): they run after the rest, alone, and one that fails is
# run once more, since window timing under load is not ours to control. A
# failure in either run fails the script, after both have run; so does a run
# of the window tests that finds none.
ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE '^window$' 2>&1 | tee "$log" || status=1
ctest --output-on-failure --timeout 600 -L '^window$' --no-tests=error --repeat until-pass:2 2>&1 | tee -a "$log" \
  || status=1
# A skipped test passes in CTest's count: every one is named here. A test
# skips only where this machine lacks what it needs (a tmpfs it may mount, a
# pseudo-terminal, a converter of the C library); as root nothing should be
# missing, so there a skip fails the run.
skipped=$(sed -n 's/^[[:space:]]*[0-9]\{1,\} - \(.*\) (Skipped)$/\1/p' "$log" | sort -u)
if [ -n "$skipped" ]; then
  echo "Skipped tests:"
  printf '%s\n' "$skipped" | sed 's/^/  /'
  if [ "$(id -u)" -eq 0 ]; then
    echo "FAIL: tests were skipped although the run has root's rights"
    status=1
  fi
else
  echo "Skipped tests: none"
fi
exit "$status"
