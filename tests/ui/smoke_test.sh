#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the program, lets it show its window, then asks it to end as a session manager
# would (SIGTERM); it must close its window and exit with status 0.
set -u
program=$1
"$program" &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the program ended by itself with status $?" >&2
    exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program ended with status $status" >&2
    exit 1
fi
