#!/bin/bash
# SPDX-License-Identifier: MIT
# tools/include_rooms finds what it is there to find: a circle, an include from a lower room to
# a higher one, a file in no room; and a tree without them passes.
set -u
python=$1
script=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

put() {  # put FILE [INCLUDED...]: FILE includes each INCLUDED
    local file=$tree/$1
    shift
    mkdir -p "$(dirname "$file")"
    : >"$file"
    for included in "$@"; do printf '#include "%s"\n' "$included" >>"$file"; done
}
expect() {  # expect EXIT-CODE TEXT: the check on $tree exits so and prints TEXT
    local out code
    out=$("$python" "$script" "$tree" 2>&1)
    code=$?
    if [ "$code" != "$1" ] || ! grep -qF -- "$2" <<<"$out"; then
        echo "expected exit $1 and \"$2\", got exit $code:"
        echo "$out"
        failed=1
    fi
}

put catalogue/catalogue.h catalogue/index_table.h
put catalogue/index_table.h
put workbook/workbook.h base/result.h
put base/result.h
put readers/xls/xls_workbook.h workbook/workbook.h
put readers/xls/xls_workbook.cpp xls_workbook.h
expect 0 "no circle, every include downwards"

put catalogue/index_table.h catalogue/catalogue.h
expect 1 "circle: catalogue/catalogue.h -> catalogue/index_table.h"
put catalogue/index_table.h

put workbook/workbook.h base/result.h readers/xls/xls_workbook.h
expect 1 'workbook/workbook.h: includes "readers/xls/xls_workbook.h", of room "readers"'
put workbook/workbook.h base/result.h

put unplaced/thing.h
expect 1 "unplaced/thing.h: in no room"

exit $failed
