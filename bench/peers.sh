#!/bin/bash
# SPDX-License-Identifier: MIT
# Whole-process comparison with other readers of the same workbooks: velista-cli against
# xlrd, openpyxl (read-only), SheetJS, ssconvert and LibreOffice's CSV export, each reading
# the cells the load reads (scripts in peers/), and as floors `cat` of the .xls file or
# `unzip -p` of the parts the load inflates, and our own process start-up; then the peak
# memory and minor page faults of each from /usr/bin/time -v. Each command's CPU time (user
# plus system, all its threads) comes from hyperfine.
# Interleaved: ROUNDS rounds (default 10), each a hyperfine run of every command RUNS times
# (default 2) in an order turned by one each round, so that a machine shared with other work
# weighs on every command alike. The load average is kept before and after each file.
# Writes the table into bench/README.md.   peers.sh [SIZE ...]   (default: max)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$root/build}
data=$build/bench-data
cli=$build/bin/velista-cli
py=/usr/bin/python3
sizes=${*:-max}
rounds=${ROUNDS:-10}
runs=${RUNS:-2}

[ -x "$cli" ] || make -C "$root" build
"$here/make_workbooks" "$data" >/dev/null
(cd "$here" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/results" "$work/lo" "$work/ss"
export LC_ALL=C.UTF-8 LANG=C.UTF-8

# The archive entries a load inflates, as bench/floors.cpp chooses them.
zip_parts() {
    unzip -Z1 "$1" | grep -E '^(mimetype|META-INF/manifest\.xml|content\.xml|styles\.xml)$' && return
    unzip -Z1 "$1" | grep -E '^xl/(workbook\.xml|_rels/workbook\.xml\.rels|styles\.xml|sharedStrings\.xml|worksheets/sheet[^/]*\.xml)$'
}

for size in $sizes; do
    for ext in xls xlsx ods; do
        file=$data/$size.$ext
        names=() commands=()
        add() { names+=("$1"); commands+=("$2"); }
        add velista-cli "'$cli' load '$file' --json >/dev/null"
        # BEFORE=PATH: another velista-cli, say the last release's, side by side with this one.
        [ -n "${BEFORE:-}" ] && add "velista-cli before" "'$BEFORE' load '$file' --json >/dev/null"
        # The process alone: start-up, usage text, exit.
        add "velista-cli start-up" "'$cli' >/dev/null 2>&1 || true"
        if [ "$ext" = xls ]; then
            add cat "cat '$file' >/dev/null"
        else
            add "unzip -p" "unzip -p '$file' $(zip_parts "$file" | tr '\n' ' ') >/dev/null"
        fi
        [ "$ext" = xls ] && add xlrd "$py '$here/peers/xlrd_load.py' '$file' >/dev/null"
        [ "$ext" = xlsx ] && add "openpyxl read-only" \
            "$py '$here/peers/openpyxl_load.py' '$file' >/dev/null"
        add SheetJS "node '$here/peers/sheetjs_load.js' '$file' >/dev/null"
        add ssconvert "ssconvert -S -T Gnumeric_stf:stf_csv '$file' '$work/ss/%n.csv' >/dev/null 2>&1"
        add "LibreOffice CSV" "soffice -env:UserInstallation=file://$work/lo-profile --headless \
--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1' \
--outdir '$work/lo' '$file' >/dev/null 2>&1"

        echo "== $size.$ext: $rounds rounds of ${#names[@]} commands, $runs runs each"
        cut -d' ' -f1-3 /proc/loadavg >"$work/results/$size.$ext.load"
        count=${#names[@]}
        for ((round = 0; round < rounds; round++)); do
            args=()
            for ((k = 0; k < count; k++)); do
                i=$(((k + round) % count))
                args+=(-n "${names[$i]}" "${commands[$i]}")
            done
            warmup=0
            [ "$round" = 0 ] && warmup=1
            hyperfine --warmup "$warmup" --runs "$runs" --style none \
                --export-json "$work/results/$size.$ext.round$round.json" "${args[@]}"
            printf '.'
        done
        echo
        cut -d' ' -f1-3 /proc/loadavg >>"$work/results/$size.$ext.load"
        : >"$work/results/$size.$ext.mem"
        for i in "${!names[@]}"; do
            /usr/bin/time -v -o "$work/time.txt" sh -c "${commands[$i]}"
            kib=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")
            faults=$(sed -n 's/^\s*Minor (reclaiming a frame) page faults: //p' "$work/time.txt")
            printf '%s\t%s\t%s\n' "${names[$i]}" "$kib" "$faults" >>"$work/results/$size.$ext.mem"
        done
        stat -c %s "$file" >"$work/results/$size.$ext.size"
    done
done
$py "$here/peers_report.py" "$work/results" --readme "$here/README.md"
