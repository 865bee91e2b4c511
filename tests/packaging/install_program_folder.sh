#!/bin/bash
# SPDX-License-Identifier: MIT
# `cmake --install` makes a working program folder, and installing again keeps the users'
# workbook and settings.
#   install_program_folder.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
folder=$tmp/velista
failed=0
fail() { echo "FAILED: $*"; failed=1; }

cmake --install "$build" --prefix "$folder" >/dev/null

for f in velista velista-cli; do
    [ -x "$folder/$f" ] || fail "$f is not installed as a program"
    # Qt comes from the system's library path, never from a path relative to the program.
    if readelf -d "$folder/$f" | grep -Eq 'RPATH|RUNPATH'; then
        fail "$f carries a library search path"
    fi
done
[ -f "$folder/settings.ini.example" ] || fail "settings.ini.example is not installed"
[ ! -e "$folder/settings.ini" ] || fail "a settings.ini is installed"

entry=$folder/share/applications/velista.desktop
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx "Path=$folder" "$entry" || fail "the desktop entry's Path= is not the program folder"
grep -qx "Exec=$folder/velista" "$entry" || fail "the desktop entry does not start the program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$icon" ] || fail "the desktop entry's icon $icon is not installed"

if [ ! -f "$folder/share/datalists.sample.xls" ]; then
    echo "no sample workbook in this build"
    exit 77
fi
cmp -s "$folder/share/datalists.sample.xls" "$folder/datalists.xls" ||
    fail "datalists.xls is not made from the sample"
out=$(cd "$tmp" && "$folder/velista-cli" load --json) || true
grep -Eq '"ok": *true' <<<"$out" || fail "the installed program does not load the sample: $out"

echo "the users' workbook" >"$folder/datalists.xls"
printf '[main]\ndatabase=datalists.xls\n' >"$folder/settings.ini"
cmake --install "$build" --prefix "$folder" >/dev/null
[ "$(cat "$folder/datalists.xls")" = "the users' workbook" ] ||
    fail "installing again replaced the users' datalists.xls"
grep -q '^database=datalists.xls$' "$folder/settings.ini" ||
    fail "installing again changed the users' settings.ini"
exit $failed
