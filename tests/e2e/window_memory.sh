#!/usr/bin/env bash
# The programs on a real display (a private Xvfb) under limits on their
# address space (ulimit -v), from where they cannot even be loaded up to where
# they run: memory that runs out while the display is opened is exhausted
# memory, status 203 with its message, never "needs a graphical display" or
# "Graphics error" (status 1), and no crash by a signal other than the abort
# that libxcb itself calls on a failed allocation, which no program can turn
# into a status. probeview asks for the display before its first question
# (and ends at 0 0); probebatch opens its window for a record.
#   window_memory.sh PROBEVIEW PROBEBATCH
set -u
view=$1 batch=$2
. "$(cd "$(dirname "$0")/../support" && pwd)/xvfb.sh"
work=$(mktemp -d)
fail=0
cleanup() {
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 LC_ALL=C LANG=C
if ! xvfb_start "$work/x"; then
  echo "FAIL: no Xvfb"
  exit 1
fi
printf '3 3 1 1 1\n' >"$work/b2d.dat"
cd "$work" || exit 1
for program in probeview probebatch; do
  stopped=0 ran=0
  for kb in $(seq 16000 250 36000); do
    if [ "$program" = probeview ]; then
      err=$( (ulimit -v "$kb"; printf '0 0\n' | timeout 60 "$view" 2>&1 >/dev/null) )
    else
      err=$( (ulimit -v "$kb"; printf 'qq' | timeout 60 "$batch" 2>&1 >/dev/null) )
    fi
    status=$?
    case $status in
      127 | 134) ;;  # the loader could not map the program; libxcb's abort
      203) stopped=$((stopped + 1))
           [ "$err" = "Runtime error 203: heap overflow error" ] || { echo "FAIL: $program, $kb KiB: 203 with: $err"; fail=1; } ;;
      0) ran=$((ran + 1)) ;;
      *) echo "FAIL: $program, $kb KiB: status $status: $err"; fail=1 ;;
    esac
  done
  echo "$program: 203 at $stopped limits, a whole run at $ran"
  [ "$stopped" -gt 0 ] || { echo "FAIL: $program: no limit stopped with 203"; fail=1; }
  [ "$ran" -gt 0 ] || { echo "FAIL: $program: no limit let it run"; fail=1; }
done
exit "$fail"
