#!/usr/bin/env bash
# The plot window on a real X server: keys typed into the window and button
# presses at known pixels arrive in order with the right world coordinates, a
# resized window keeps the mapping, presses on the letterbox bars are ignored,
# and closing the window (or Ctrl-C) ends the program with 255 and a flushed
# output file.
#
#   window_test.sh <window_probe> <x11_close> <work dir>
#
# Starts its own Xvfb on a free display and stops it at the end. Every step
# waits for a line the probe writes when it has taken an input, never for a
# fixed time.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../support/xvfb.sh"
PROBE=$1
CLOSER=$2
WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK" || exit 1

export SDL_VIDEODRIVER=x11
# Under the sanitizers: the system libraries behind a real display keep some
# memory to the end.
export LSAN_OPTIONS="suppressions=$HERE/lsan_x11.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
PROBE_PID=
cleanup() {
  [ -n "$PROBE_PID" ] && kill "$PROBE_PID" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in progress*.txt stderr*.txt events*.txt x/xvfb.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat -A "$f" >&2; }
  done
  exit 1
}

xvfb_start "$WORK/x" || fail "no X server"

# Every call to the X tools is bounded in time.
xdo() { timeout 10 xdotool "$@"; }

# Waits until file $1 has a line matching $2 (extended regex).
wait_line() {
  for _ in $(seq 200); do
    grep -Eq -- "$2" "$1" 2>/dev/null && return 0
    kill -0 "$PROBE_PID" 2>/dev/null || break
    sleep 0.05
  done
  grep -Eq -- "$2" "$1" 2>/dev/null || fail "no line '$2' in $1"
}

# Starts the probe ($1: suffix of its files) and finds its window.
start_probe() {
  # A background job of a script starts with SIGINT ignored; a program
  # started from a terminal has it at its default.
  env --default-signal=INT "$PROBE" "events$1.txt" </dev/null >"progress$1.txt" 2>"stderr$1.txt" &
  PROBE_PID=$!
  wait_line "progress$1.txt" '^mouse '
  grep -q '^mouse yes' "progress$1.txt" || fail "no mouse detected on a real window"
  WID=
  for _ in $(seq 100); do
    WID=$(xdo search --onlyvisible --name '^window_probe$' 2>/dev/null | head -n1)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || fail "window not found"
  # No window manager: give the window the keyboard focus directly.
  for _ in $(seq 20); do
    xdo windowfocus --sync "$WID" 2>/dev/null && break
    sleep 0.1
  done
  read -r _ X2 Y3 X5 Y7 < <(grep '^map ' "progress$1.txt")
}

# Waits for the probe to end and checks its exit status.
expect_exit() {
  local rc
  for _ in $(seq 100); do
    kill -0 "$PROBE_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end"
  wait "$PROBE_PID"
  rc=$?
  PROBE_PID=
  [ "$rc" -eq "$1" ] || fail "exit status $rc, expected $1"
}

click() {  # click <button> <x> <y>: a press at a pixel of the window
  xdo mousemove --window "$WID" "$2" "$3" click "$1"
}

# --- Keys, presses, resizes, then closing the window.
start_probe 1
xdo type --delay 30 'q1'
wait_line progress1.txt '^key 1$'
click 1 "$X2" "$Y3"
wait_line progress1.txt '^left '
click 3 "$X5" "$Y7"
wait_line progress1.txt '^right '

# Twice the size: the picture scales, the world mapping stays. The server
# queues the resize for the window ahead of the press that follows, so the
# press is mapped with the new size once the resize is done (--sync).
xdo windowsize --sync "$WID" 1280 960
click 1 $((2 * X5)) $((2 * Y7))
wait_line progress1.txt '^left 5.0 7.0$'

# Wider than 4:3: bars left and right; a press on a bar is no event.
xdo windowsize --sync "$WID" 1280 480
click 1 100 100
click 3 $((320 + X2)) "$Y3"
wait_line progress1.txt '^right 2.0 3.0$'
xdo type --delay 30 'x'
wait_line progress1.txt '^key x$'

timeout 10 "$CLOSER" "$WID" || fail "could not send the close request"
expect_exit 255
grep -q 'window was closed' stderr1.txt || fail "no message on closing"
printf 'key q\r\nkey 1\r\nleft 2.0 3.0\r\nright 5.0 7.0\r\nleft 5.0 7.0\r\nright 2.0 3.0\r\nkey x\r\n' >expected1.txt
cmp -s events1.txt expected1.txt || fail "events file differs from the expected one"

# --- Ctrl-C in the window, and Ctrl-C on the console (SIGINT).
start_probe 2
xdo type --delay 30 'y'
wait_line progress2.txt '^key y$'
xdo key ctrl+c
expect_exit 255
printf 'key y\r\n' | cmp -s events2.txt - || fail "events2 not flushed"

start_probe 3
click 1 "$X2" "$Y3"
wait_line progress3.txt '^left 2.0 3.0$'
kill -INT "$PROBE_PID"
expect_exit 255
printf 'left 2.0 3.0\r\n' | cmp -s events3.txt - || fail "events3 not flushed"

# --- The normal end.
start_probe 4
xdo type --delay 30 'e'
expect_exit 0
printf 'key e\r\n' | cmp -s events4.txt - || fail "events4 differ"

echo "window test passed"
