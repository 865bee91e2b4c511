"""Renders the results of bench/peers.sh as tables and checks the whole-process targets;
with --readme FILE, writes them between the peers markers of FILE.

peers_report.py RESULTS_DIR [--readme bench/README.md]
"""

import datetime
import glob
import json
import os
import sys

from readme_section import replace_section

BEGIN, END = "<!-- peers:begin -->", "<!-- peers:end -->"
OURS, UNZIP, STARTUP = "velista-cli", "unzip -p", "velista-cli start-up"
# How many times faster than the fastest peer the whole process must be, per format.
FASTER = {"xls": 20, "xlsx": 5, "ods": 4}
UNZIP_BOUND = 4
MIB = 1 << 20


def load(results_dir):
    files = {}
    order = {"xls": 0, "xlsx": 1, "ods": 2}
    paths = glob.glob(os.path.join(results_dir, "*.json"))
    for path in sorted(paths, key=lambda p: (p.rsplit(".", 2)[0], order[p.rsplit(".", 2)[1]])):
        stem = os.path.basename(path)[: -len(".json")]
        with open(path) as f:
            runs = {r["command"]: r for r in json.load(f)["results"]}
        memory = {}
        with open(os.path.join(results_dir, stem + ".mem")) as f:
            for line in f:
                name, kib = line.rstrip("\n").split("\t")
                memory[name] = int(kib) * 1024 if kib else None
        with open(os.path.join(results_dir, stem + ".size")) as f:
            size = int(f.read())
        files[stem] = (runs, memory, size)
    return files


def render(files):
    lines = [f"Measured {datetime.date.today().isoformat()} on {os.cpu_count()} cores "
             "(whole process, hyperfine mean ± σ, at least 5 runs after one warm-up; "
             "peak memory from /usr/bin/time -v).", ""]
    verdicts = []
    for stem, (runs, memory, size) in files.items():
        ext = stem.rsplit(".", 1)[1]
        ours = runs[OURS]["mean"]
        lines.append(f"`{stem}` ({size / MIB:.2f} MiB):")
        lines.append("")
        lines.append("| reader | time, ms | × velista-cli | peak memory, MiB |")
        lines.append("|---|---|---|---|")
        for name, r in sorted(runs.items(), key=lambda kv: kv[1]["mean"]):
            peak = memory.get(name)
            lines.append(f"| {name} | {r['mean'] * 1e3:.1f} ± {r['stddev'] * 1e3:.1f} | "
                         f"{r['mean'] / ours:.{1 if r['mean'] >= ours else 2}f} | "
                         f"{'—' if peak is None else f'{peak / MIB:.1f}'} |")
        lines.append("")
        peers = {n: r["mean"] for n, r in runs.items() if n not in (OURS, UNZIP, STARTUP)}
        if peers:
            fastest = min(peers, key=peers.get)
            ratio = peers[fastest] / ours
            verdicts.append((f"`velista-cli load {stem}` vs the fastest peer ({fastest})",
                             f"≥ {FASTER[ext]} × faster", f"{ratio:.1f} ×",
                             ratio >= FASTER[ext]))
        if UNZIP in runs:
            ratio = ours / runs[UNZIP]["mean"]
            verdicts.append((f"`velista-cli load {stem}` vs `unzip -p` of its parts",
                             f"≤ {UNZIP_BOUND} ×", f"{ratio:.2f} ×", ratio <= UNZIP_BOUND))
        if ext == "xlsx" and memory.get(OURS):
            bound = 64 * MIB + 4 * size
            verdicts.append((f"peak memory of `velista-cli load {stem}`",
                             f"≤ 64 MiB + 4 × {size / MIB:.2f} MiB = {bound / MIB:.1f} MiB",
                             f"{memory[OURS] / MIB:.1f} MiB", memory[OURS] <= bound))
    head = ["Targets (whole process):", "", "| target | bound | measured | |", "|---|---|---|---|"]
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
