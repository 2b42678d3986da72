#!/usr/bin/env bash
# probeview in a real window on a desktop: a private Xvfb with a window
# manager (openbox), probeview on a pseudo-terminal. The driver
# (window_desktop.py) answers by the window's title, resizes the window, and
# kills it from outside.
#   window_desktop.sh PROBEVIEW
set -u
view=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
. "$here/../support/xvfb.sh"
cleanup() { xvfb_stop; rm -rf "$work"; }
trap cleanup EXIT
xvfb_start --wm "$work/x" || exit 1
python3 "$here/window_desktop.py" "$view" "$work"
