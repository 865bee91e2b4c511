#!/bin/bash
# SPDX-License-Identifier: MIT
# Each manual page the build made renders with man -l, without a warning of groff, under its
# language's section names; the English pages also under LANG=C, where the Russian button
# names are shown transliterated.
#   manual_pages.sh BUILD_DIR
set -euo pipefail
documents=$1/documents/man
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
failed=0
for language in en ru; do
    for page in velista velista-cli; do
        file=$documents/$language/$page.1.gz
        [ -s "$file" ] || { echo "FAILED: $file is missing"; failed=1; continue; }
        if [ $language = en ]; then name=NAME synopsis=SYNOPSIS; else name=НАЗВАНИЕ synopsis=СИНТАКСИС; fi
        out=$(MANWIDTH=80 man --warnings -l "$file" 2>"$file.err") || {
            echo "FAILED: man -l $file"; failed=1; }
        [ -s "$file.err" ] && { echo "FAILED: man -l $file warns:"; cat "$file.err"; failed=1; }
        rm -f "$file.err"
        for heading in "$name" "$synopsis"; do
            grep -qx "$heading" <<<"$out" || { echo "FAILED: $file has no $heading"; failed=1; }
        done
        grep -qE "^ +$page - " <<<"$out" || { echo "FAILED: $file does not name $page"; failed=1; }
    done
done
for page in velista velista-cli; do
    file=$documents/en/$page.1.gz
    out=$(LC_ALL=C LANG=C MANWIDTH=80 man --warnings -l "$file" 2>"$file.err") || {
        echo "FAILED: man -l $file under LANG=C"; failed=1; }
    [ -s "$file.err" ] && { echo "FAILED: man -l $file warns under LANG=C:"; cat "$file.err"; failed=1; }
    rm -f "$file.err"
done
grep -q "Zagruzit' dannye" <<<"$(LC_ALL=C MANWIDTH=80 man -l "$documents/en/velista.1.gz")" ||
    { echo "FAILED: the button's name is lost under LANG=C"; failed=1; }
exit $failed
