#!/usr/bin/env bash
# Real-window tests of probeview and probebatch: a private Xvfb server, keys
# typed and mouse buttons clicked into the program's window with xdotool, the
# window closed as a window manager would (x11_close).
#   window_e2e.sh PROBEBATCH PROBEVIEW X11-CLOSE FIXTURES-DIR
set -u
batch=$1 view=$2 xclose=$3 fixtures=$4
work=$(mktemp -d)
fail=0
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

check() {  # check NAME CONDITION-STATUS MESSAGE
  if [ "$2" -ne 0 ]; then echo "FAIL: $1: $3"; fail=1; else echo "ok: $1"; fi
}
# The id of the program's newest window (waits up to 15 s for it).
window_of() {
  local id=""
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Keys and clicks go through XTEST with the pointer over the window (no window
# manager: the focus follows the pointer). Each input is given time to be
# taken before the next one, since a pending key is served before a press.
pause() { sleep 0.4; }
# Every X tool call is bounded in time, so that a stuck server cannot hang the test.
XDOTOOL=$(type -P xdotool)
xdotool() { timeout 10 "$XDOTOOL" "$@"; }
key() { xdotool mousemove --window "$1" 320 20 >/dev/null 2>&1; pause; xdotool key "$2"; pause; }
click() {  # click WINDOW BUTTON X Y (window pixels)
  xdotool mousemove --window "$1" "$3" "$4" >/dev/null 2>&1; pause
  xdotool click "$2"; pause
}
wait_exit() {  # wait_exit PID SECONDS -> exit status (124 when it had to be killed)
  local pid=$1 n=$(( $2 * 10 ))
  for _ in $(seq "$n"); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; return 124
}

# --- probeview: sizes on its standard input (kept open), answers in the window.
# x <= 0 on the 2 x 2 grid; the queries are (0,0) (1,0) (0,1) (1,1).
mkfifo "$work/view.in"
( cd "$work" && exec "$view" <"$work/view.in" >"$work/view.out" 2>"$work/view.err" ) &
vpid=$!; pids+=("$vpid")
exec 4>"$work/view.in"
printf '2 2\n' >&4
if w=$(window_of probeview); then
  key "$w" 0                 # (0,0): value 0 by the key 0
  click "$w" 3 600 400       # (1,0): value 1 by a right click anywhere
  click "$w" 1 20 460        # (0,1): value 0 by a left click anywhere
  key "$w" n                 # (1,1): value 1 by the key n
  key "$w" x                 # ignored
  key "$w" q
  key "$w" Q
else
  check "probeview window" 1 "no window"
fi
printf '0 0\n' >&4
exec 4>&-
wait_exit "$vpid" 20; st=$?
check "probeview exit status" $(( st != 0 )) "status $st: $(cat "$work/view.err")"
printf 'K1, K2 = ?  (0, 0 for exit)\r\n' >"$work/prompt"
cat "$work/prompt" "$fixtures/view/x_le_0_2x2.report" "$work/prompt" >"$work/view.expected"
cmp -s "$work/view.out" "$work/view.expected"
check "probeview report on standard output" $? "$(od -c "$work/view.out" | head -20)"

# --- probebatch: two records, q pressed twice in each record's window.
mkdir "$work/batch"
cp "$fixtures/batch/example10/b2d.dat" "$work/batch/b2d.dat"
cat "$fixtures/batch/example10/b2d.dat" >>"$work/batch/b2d.dat"
( cd "$work/batch" && exec "$batch" </dev/null >"$work/batch.out" 2>"$work/batch.err" ) &
bpid=$!; pids+=("$bpid")
for r in 1 2; do
  if w=$(window_of probebatch); then
    key "$w" q; key "$w" q
    for _ in $(seq 50); do xdotool search --name '^probebatch$' 2>/dev/null | grep -qx "$w" || break; sleep 0.1; done
  else
    check "probebatch window $r" 1 "no window"
  fi
done
wait_exit "$bpid" 20; st=$?
check "probebatch exit status" $(( st != 0 )) "status $st: $(cat "$work/batch.err") $(cat "$work/batch.out")"
cat "$fixtures/batch/example10/expected_b2d_out.dat" "$fixtures/batch/example10/expected_b2d_out.dat" >"$work/batch.expected"
cmp -s "$work/batch/b2d_out.dat" "$work/batch.expected"
check "probebatch reports" $? "b2d_out.dat differs"

# --- probebatch: the window closed during the second record.
mkdir "$work/close"
cp "$work/batch/b2d.dat" "$work/close/b2d.dat"
( cd "$work/close" && exec "$batch" </dev/null >"$work/close.out" 2>"$work/close.err" ) &
cpid=$!; pids+=("$cpid")
if w=$(window_of probebatch); then
  key "$w" q; key "$w" q
  for _ in $(seq 50); do xdotool search --name '^probebatch$' 2>/dev/null | grep -qx "$w" || break; sleep 0.1; done
  if w2=$(window_of probebatch); then timeout 10 "$xclose" "$w2"; else check "second window" 1 "no window"; fi
fi
wait_exit "$cpid" 20; st=$?
check "closing the window ends with 255" $(( st != 255 )) "status $st: $(cat "$work/close.err")"
cmp -s "$work/close/b2d_out.dat" "$fixtures/batch/example10/expected_b2d_out.dat"
check "the completed report stays" $? "b2d_out.dat differs"

exit $fail
