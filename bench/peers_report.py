# SPDX-License-Identifier: MIT
"""Renders the results of bench/peers.sh as tables and checks the whole-process targets;
with --readme FILE, writes them between the peers markers of FILE.

peers_report.py RESULTS_DIR [--readme bench/README.md]
"""

import datetime
import glob
import os
import json
import statistics
import sys

from readme_section import replace_section

BEGIN, END = "<!-- peers:begin -->", "<!-- peers:end -->"
OURS, BEFORE, STARTUP = "velista-cli", "velista-cli before", "velista-cli start-up"
FLOORS = ("cat", "unzip -p")
NOT_PEERS = (OURS, BEFORE, STARTUP) + FLOORS
# How many times faster than the fastest peer the whole process must be, per format.
FASTER = {"xls": 15, "xlsx": 10, "ods": 9}
UNZIP_BOUND = 4
# Peak memory of a load without an earlier velista-cli beside it (BEFORE): the bound the
# figures of the build before stood under.
PEAK_BOUND_MIB = 34
MIB = 1 << 20


def load(results_dir):
    """{file stem: (times in s per command, CPU s (user + sys) per run of each command, peak
    bytes per command, minor page faults per command, file size, load averages)}"""
    files = {}
    order = {"xls": 0, "xlsx": 1, "ods": 2}
    stems = sorted({os.path.basename(p).split(".round")[0]
                    for p in glob.glob(os.path.join(results_dir, "*.round*.json"))},
                   key=lambda s: (s.rsplit(".", 1)[0], order[s.rsplit(".", 1)[1]]))
    for stem in stems:
        times, cpu = {}, {}
        for path in glob.glob(os.path.join(results_dir, stem + ".round*.json")):
            with open(path) as f:
                for r in json.load(f)["results"]:
                    times.setdefault(r["command"], []).extend(r["times"])
                    # hyperfine gives each round's mean user and system time.
                    cpu.setdefault(r["command"], []).extend(
                        [r["user"] + r["system"]] * len(r["times"]))
        memory, faults = {}, {}
        with open(os.path.join(results_dir, stem + ".mem")) as f:
            for line in f:
                name, kib, *rest = line.rstrip("\n").split("\t")
                memory[name] = int(kib) * 1024 if kib else None
                faults[name] = int(rest[0]) if rest and rest[0] else None
        with open(os.path.join(results_dir, stem + ".size")) as f:
            size = int(f.read())
        with open(os.path.join(results_dir, stem + ".load")) as f:
            loads = [line.split() for line in f if line.strip()]
        files[stem] = (times, cpu, memory, faults, size, loads)
    return files


def render(files):
    lines = [f"Measured {datetime.date.today().isoformat()} on {os.cpu_count()} cores, interleaved "
             "(rounds of one hyperfine run of every command, their order turned each round; "
             "every run of every round pooled: median, mean ± σ; CPU time of all threads, user "
             "plus system, the mean of hyperfine's; peak memory and minor page faults from "
             "/usr/bin/time -v). The machine was shared: its load average (1, 5, 15 minutes) "
             "before and after each file is given with it.", ""]
    verdicts = []
    for stem, (times, cpu, memory, faults, size, loads) in files.items():
        ext = stem.rsplit(".", 1)[1]
        median = {name: statistics.median(t) for name, t in times.items()}
        ours = median[OURS]
        load_text = " → ".join("/".join(l) for l in loads)
        lines.append(f"`{stem}` ({size / MIB:.2f} MiB; {len(times[OURS])} runs each; "
                     f"load average {load_text}):")
        lines.append("")
        lines.append("| reader | median, ms | mean ± σ, ms | CPU, ms | × velista-cli | "
                     "peak memory, MiB | minor faults |")
        lines.append("|---|---|---|---|---|---|---|")
        for name in sorted(times, key=median.get):
            t = times[name]
            peak = memory.get(name)
            fault_count = faults.get(name)
            ratio = median[name] / ours
            lines.append(f"| {name} | {median[name] * 1e3:.1f} | "
                         f"{statistics.mean(t) * 1e3:.1f} ± {statistics.pstdev(t) * 1e3:.1f} | "
                         f"{statistics.mean(cpu[name]) * 1e3:.1f} | "
                         f"{ratio:.{1 if ratio >= 1 else 2}f} | "
                         f"{'—' if peak is None else f'{peak / MIB:.1f}'} | "
                         f"{'—' if fault_count is None else fault_count} |")
        lines.append("")
        peers = {n: m for n, m in median.items() if n not in NOT_PEERS}
        if peers:
            fastest = min(peers, key=peers.get)
            ratio = peers[fastest] / ours
            verdicts.append((f"`velista-cli load {stem}` vs the fastest peer ({fastest})",
                             f"≥ {FASTER[ext]} × faster", f"{ratio:.1f} ×",
                             ratio >= FASTER[ext]))
        if "unzip -p" in median:
            ratio = ours / median["unzip -p"]
            verdicts.append((f"`velista-cli load {stem}` vs `unzip -p` of its parts",
                             f"≤ {UNZIP_BOUND} ×", f"{ratio:.2f} ×", ratio <= UNZIP_BOUND))
        # No load may take more memory than the earlier velista-cli beside it did, or without
        # one, than the bound of the build before.
        if memory.get(OURS):
            if memory.get(BEFORE):
                bound, bound_text = memory[BEFORE], f"≤ before ({memory[BEFORE] / MIB:.1f} MiB)"
            else:
                bound, bound_text = PEAK_BOUND_MIB * MIB, f"≤ {PEAK_BOUND_MIB} MiB (no BEFORE)"
            verdicts.append((f"peak memory of `velista-cli load {stem}`", bound_text,
                             f"{memory[OURS] / MIB:.1f} MiB", memory[OURS] <= bound))
    head = ["Targets (whole process, medians):", "", "| target | bound | measured | |",
            "|---|---|---|---|"]
    head += [f"| {t} | {b} | {m} | {'met' if ok else 'missed'} |" for t, b, m, ok in verdicts]
    return "\n".join(head + [""] + lines).rstrip() + "\n", all(v[-1] for v in verdicts)


def main(argv):
    text, met = render(load(argv[1]))
    print(text)
    if "--readme" in argv:
        path = argv[argv.index("--readme") + 1]
        readme = open(path).read() if os.path.exists(path) else ""
        with open(path, "w") as f:
            f.write(replace_section(readme, BEGIN, END, text))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
