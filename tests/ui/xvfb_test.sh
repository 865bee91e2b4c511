#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a window test on a real X display: Xvfb, with openbox as the window manager where it
# is installed, so windows are activated and focused as on a desktop.
#   xvfb_test.sh TEST_BINARY [ARGS...]
set -u
if [ "${VELISTA_XVFB_INSIDE:-}" != 1 ]; then
    VELISTA_XVFB_INSIDE=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
wm=""
if command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi
"$@"
status=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null
exit $status
