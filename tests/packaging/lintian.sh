#!/bin/bash
# SPDX-License-Identifier: MIT
# lintian on the Debian package finds nothing, hardening and unneeded sections included, but
# what this package keeps by design (see README.md): the program folder under /opt, and, for a
# version that ends in its first Debian revision (built where the release is not known), the
# first changelog entry, which closes no bug of Debian's.
#   lintian.sh BUILD_DIR hardened|not-hardened
set -euo pipefail
build=$1
hardened=${2:-hardened}
command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" -G DEB >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; exit 1; }
# Every tag down to the informational ones, which hold the hardening and section checks.
lintian --display-info --tag-display-limit 0 "$tmp"/out/*.deb >"$tmp/lintian.log" \
    2>/dev/null || true
cat "$tmp/lintian.log"
tags=$(grep -E '^[EWIXP]: ' "$tmp/lintian.log" | awk '{ print $3 }' |
    { if [ "$hardened" = hardened ]; then cat; else grep -v '^hardening-'; fi } |
    sort -u | tr '\n' ' ')
expected="dir-or-file-in-opt "
[[ $(dpkg-deb --field "$tmp"/out/*.deb Version) == *-1 ]] &&
    expected="dir-or-file-in-opt initial-upload-closes-no-bugs "
[ "$tags" = "$expected" ] || { echo "FAILED: lintian tags: $tags; expected: $expected"; exit 1; }
