#!/bin/bash
# SPDX-License-Identifier: MIT
# What a whole `velista-cli load FILE --json` process costs beside its start-up alone, for this
# build and, with BEFORE=PATH, another velista-cli: wall time (median), CPU time (user + sys,
# mean), minor page faults and peak memory (from /usr/bin/time), interleaved as peers.sh
# interleaves its commands, so that a shared machine weighs on every command alike.
#   process_cost.sh [FILE ...]   (default: max.xls, max.xlsx and max.ods of build/bench-data)
# ROUNDS (default 10) rounds of RUNS (default 5) runs of every command; TASKSET=CPU pins them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$root/build}
cli=$build/bin/velista-cli
rounds=${ROUNDS:-10}
runs=${RUNS:-5}
pin=()
[ -n "${TASKSET:-}" ] && pin=(taskset -c "$TASKSET")
files=("$@")
[ ${#files[@]} -gt 0 ] || files=("$build/bench-data/max.xls" "$build/bench-data/max.xlsx" \
    "$build/bench-data/max.ods")
export LC_ALL=C.UTF-8 LANG=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for file in "${files[@]}"; do
    names=(velista-cli "velista-cli start-up") commands=("'$cli' load '$file' --json" "'$cli'")
    if [ -n "${BEFORE:-}" ]; then
        names+=("velista-cli before" "velista-cli before start-up")
        commands+=("'$BEFORE' load '$file' --json" "'$BEFORE'")
    fi
    stem=$(basename "$file")
    cut -d' ' -f1-3 /proc/loadavg >"$work/$stem.load"
    for ((round = 0; round < rounds; round++)); do
        args=()
        for ((k = 0; k < ${#names[@]}; k++)); do
            i=$(((k + round) % ${#names[@]}))
            args+=(-n "${names[$i]}" "${commands[$i]}")
        done
        "${pin[@]}" hyperfine -N -i --warmup 1 --runs "$runs" --style none \
            --export-json "$work/$stem.round$round.json" "${args[@]}" >/dev/null
    done
    cut -d' ' -f1-3 /proc/loadavg >>"$work/$stem.load"
    : >"$work/$stem.mem"
    for i in "${!names[@]}"; do
        # The fewest faults and least memory of three runs: what the process itself needs.
        for _ in 1 2 3; do
            eval "${pin[*]} /usr/bin/time -f '%R %M' -o '$work/time.txt' ${commands[$i]}" \
                >/dev/null 2>&1 || true
            printf '%s\t%s\n' "${names[$i]}" "$(tail -1 "$work/time.txt")" >>"$work/$stem.mem"
        done
    done
done

/usr/bin/python3 - "$work" <<'EOF'
import glob, json, os, statistics, sys
work = sys.argv[1]
for load_path in sorted(glob.glob(os.path.join(work, "*.load"))):
    stem = os.path.basename(load_path)[:-5]
    times, cpu = {}, {}
    for path in glob.glob(os.path.join(work, stem + ".round*.json")):
        for r in json.load(open(path))["results"]:
            times.setdefault(r["command"], []).extend(r["times"])
            cpu.setdefault(r["command"], []).extend([r["user"] + r["system"]] * len(r["times"]))
    faults, peak = {}, {}
    for line in open(os.path.join(work, stem + ".mem")):
        name, figures = line.rstrip("\n").split("\t")
        f, kib = (int(x) for x in figures.split())
        faults[name] = min(faults.get(name, f), f)
        peak[name] = min(peak.get(name, kib), kib)
    loads = " → ".join("/".join(l.split()) for l in open(load_path) if l.strip())
    print(f"{stem} (load average {loads}):")
    print("| command | median, ms | CPU (user + sys), ms | minor faults | peak, MiB |")
    print("|---|---|---|---|---|")
    for name in sorted(times, key=lambda n: statistics.median(times[n])):
        print(f"| {name} | {statistics.median(times[name]) * 1e3:.1f} | "
              f"{statistics.mean(cpu[name]) * 1e3:.1f} | {faults[name]} | {peak[name] / 1024:.1f} |")
    print()
EOF
