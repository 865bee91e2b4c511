#!/bin/bash
# SPDX-License-Identifier: MIT
# The AppStream metainfo validates, names the installed menu entry, and describes the program
# in Russian with the main window's screenshot.
#   appstream.sh METAINFO
set -euo pipefail
metainfo=$1
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed"; exit 77; }
failed=0
fail() { echo "FAILED: $*"; failed=1; }
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli does not validate $metainfo"
grep -q '<launchable type="desktop-id">velista.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the menu entry velista.desktop"
grep -q '<p xml:lang="ru">' "$metainfo" || fail "the metainfo has no Russian description"
grep -q '<image>[^<]*main-window.png</image>' "$metainfo" ||
    fail "the metainfo has no screenshot of the main window"
exit $failed
