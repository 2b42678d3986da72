#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs.
#   scripts/install-deps.sh          everything: building and running the
#                                    programs, the tests and the benchmarks
#   scripts/install-deps.sh --run    only building and running the programs
#                                    (configure with -DPROBE_TESTS=OFF -DPROBE_BENCH=OFF)
# Another package manager at work (on a freshly booted machine the system's
# own updates often are) holds the package lock: this script says so and
# waits for it, up to ten minutes, instead of failing at once.
set -euo pipefail
# The programs: the compiler and CMake, SDL2 with SDL2_gfx (and Xlib, which
# the window code uses directly), the stroked font.
# libpng for the pictures that probebatch --pictures and Ctrl+S save.
PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-gfx-dev libx11-dev libpng-dev
  hershey-fonts-data
)
# Installed without their recommendations (which would bring a scientific
# Python stack): pandas, by which a test reads the results files as a
# researcher would.
LEAN_PACKAGES=()
if [ "${1:-}" != "--run" ]; then
  # The tests: GoogleTest, cddlib's exact arithmetic (the reference of the cone
  # tests), a private X server with a window manager and the tools that drive
  # the window tests.
  PACKAGES+=(
    libgtest-dev libgmock-dev
    libcdd-dev libgmp-dev
    xvfb xauth xdotool x11-utils openbox python3
    libxml2-utils
  )
  LEAN_PACKAGES+=(python3-pandas)
  # The benchmarks: Google Benchmark and the peers of bench/ostow_bench.
  PACKAGES+=(libbenchmark-dev liblrs-dev lrslib libppl-dev)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
lean_missing=()
for p in "${LEAN_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || lean_missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#lean_missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
LOCK_WAIT=600  # seconds

# The package locks, and who holds one: prints "FILE PID" of the first lock
# another process holds (read from /proc/locks, which every user may read).
held_lock() {
  local f dev ino major minor
  for f in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    [ -e "$f" ] || continue
    read -r dev ino < <(stat -c '%d %i' "$f")
    major=$(printf '%02x' $(( (dev >> 8) & 0xfff )))
    minor=$(printf '%02x' $(( (dev & 0xff) | ((dev >> 12) & 0xfff00) )))
    # A line of /proc/locks: "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 0 EOF";
    # a process waiting for a lock has "->" before its kind.
    awk -v id="$major:$minor:$ino" -v f="$f" \
      '$2 != "->" && $6 == id { print f, $5; found = 1; exit } END { exit !found }' /proc/locks && return 0
  done
  return 1
}

# Waits until no other process holds a package lock, saying so once a minute.
wait_for_locks() {
  local waited=0 lock pid
  while read -r lock pid < <(held_lock); do
    if [ $((waited % 60)) -eq 0 ]; then
      echo "install-deps: waiting for $lock, held by process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo '?'))" \
           "(another package manager at work; waited ${waited} s of ${LOCK_WAIT} s)"
    fi
    if [ "$waited" -ge "$LOCK_WAIT" ]; then
      echo "install-deps: the package lock is still held after ${LOCK_WAIT} s; trying all the same" >&2
      return 0
    fi
    sleep 2
    waited=$((waited + 2))
  done
}

# apt-get, once the locks are free. The lock time-out covers the dpkg lock
# taken again in the moment between the wait and apt-get's own locking;
# `apt-get update` does not wait for its lock, so it is tried again while one
# is held.
apt_get() {
  local attempt
  for attempt in 1 2 3; do
    wait_for_locks
    if DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@"; then
      return 0
    fi
    held_lock >/dev/null || return 1
  done
  return 1
}

apt_get update -qq
[ ${#missing[@]} -eq 0 ] || apt_get install -y -qq "${missing[@]}"
[ ${#lean_missing[@]} -eq 0 ] || apt_get install -y -qq --no-install-recommends "${lean_missing[@]}"
