#!/bin/bash
# SPDX-License-Identifier: MIT
# A link to the program (as in /usr/bin) still makes it use the folder of its real file:
# the workbook and settings beside the link, or in the working directory, are not read.
#   program_folder_through_link.sh VELISTA_CLI WORKBOOK
set -euo pipefail
cli=$1 workbook=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir "$tmp/program" "$tmp/bin" "$tmp/work"
cp "$cli" "$tmp/program/velista-cli"
cp "$workbook" "$tmp/program/datalists.xls"
for decoy in "$tmp/bin" "$tmp/work"; do
    echo "not the workbook beside the program" >"$decoy/datalists.xls"
    printf '[main]\ndatabase=%s/missing.xls\n' "$decoy" >"$decoy/settings.ini"
done
ln -s ../program/velista-cli "$tmp/bin/velista-cli"
ln -s "$tmp/program/velista-cli" "$tmp/bin/absolute"
ln -s "$tmp/bin/velista-cli" "$tmp/work/link-to-link"

failed=0
for link in "$tmp/bin/velista-cli" "$tmp/bin/absolute" "$tmp/work/link-to-link"; do
    out=$(cd "$tmp/work" && "$link" load --json) || true
    if grep -Eq '"ok": *true' <<<"$out" && grep -q 'Регион из папки программы' <<<"$out"; then
        echo "ok: ${link#"$tmp"/}"
    else
        echo "FAILED: ${link#"$tmp"/} did not load the workbook beside the program: $out"
        failed=1
    fi
done
exit $failed
