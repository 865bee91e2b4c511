# SPDX-License-Identifier: MIT
"""Reads the JSON results of bench/run_benchmarks, prints the in-process figures and how each
target stands; with --readme FILE, also writes them between the in-process markers of FILE.

summarize.py RESULTS_DIR [--readme bench/README.md]
"""

import datetime
import glob
import json
import os
import re
import sys

from readme_section import replace_section

BEGIN, END = "<!-- in-process:begin -->", "<!-- in-process:end -->"


def medians(results_dir):
    """Benchmark name -> its entry (median of the repetitions, or the single run)."""
    found, context = {}, {}
    order = ["bench_xls", "bench_xlsx", "bench_ods", "bench_window_load", "bench_select_banks"]
    paths = glob.glob(os.path.join(results_dir, "*.json"))
    rank = lambda p: order.index(os.path.basename(p)[:-5]) if os.path.basename(p)[:-5] in order else 99
    for path in sorted(paths, key=rank):
        with open(path) as f:
            data = json.load(f)
        context = data.get("context", context)
        for b in data["benchmarks"]:
            # Without the options Google Benchmark writes into names.
            name = re.sub(r"/(min_time:[^/]*|process_time)", "", b.get("run_name", b["name"]))
            if b.get("error_occurred"):
                found[name] = {"error": b.get("error_message", "error")}
            elif b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            elif name not in found or b.get("aggregate_name") == "median":
                found[name] = b
    return found, context


def ms(entry):
    if not entry or "error" in entry:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry.get("time_unit", "ns")]
    return entry["cpu_time"] * scale


def fmt(value, digits=2):
    return "—" if value is None else f"{value:.{digits}f}"


def targets(found):
    """Each target from its side-by-side benchmark, whose parts ran in turns."""
    rows = []

    def counters(name, *keys, unit="_ms"):
        entry = found.get(name)
        if not entry or "error" in entry or any(k + unit not in entry for k in keys):
            return None
        return [entry[k + unit] for k in keys]

    def ratio(label, name, bound, unit="_ms"):
        got = (counters(name, "load", "floor", unit=unit)
               or counters(name, "check", "floor", unit=unit)
               or counters(name, "box", "bare", unit=unit))
        if got is None:
            rows.append((label, "—", "—", f"≤ {bound} ×", "—", "not measured"))
            return
        ours, floor = got
        r = ours / floor
        rows.append((label, fmt(ours), fmt(floor), f"≤ {bound} ×", f"{r:.2f} ×",
                     "met" if r <= bound else "missed"))

    ratio("LoadWorkbook max.xlsx / inflate + empty tokenizer", "SideBySide/max.xlsx", 1.5)
    ratio("LoadWorkbook max.ods / inflate + empty tokenizer", "SideBySide/max.ods", 1.5)
    # Large parts inflate on a thread of their own: the load's wall time against the floor's,
    # which runs on one.
    ratio("the same, wall time: max.xlsx", "SideBySide/max.xlsx", 1.5, unit="_wall_ms")
    ratio("the same, wall time: max.ods", "SideBySide/max.ods", 1.5, unit="_wall_ms")
    ratio("LoadWorkbook max.xls / stream + record walk", "SideBySide/max.xls", 2)
    ratio("SelectBanks max / one read of every RegionIds", "SideBySide/SelectBanks/max", 2)
    ratio("result box of 32,765 banks / bare QPlainTextEdit", "SideBySide/ResultBox/max", 2)
    for ext in ("xls", "xlsx", "ods"):
        label = f"window load max.{ext} − headless, in bare processEvents calls"
        got = counters(f"SideBySide/Window/max.{ext}", "window", "headless", "bare")
        if got is None:
            rows.append((label, "—", "—", "≤ 1.5 ×", "—", "not measured"))
            continue
        window, headless, bare = got
        r = (window - headless) / bare
        rows.append((label, f"{fmt(window)} − {fmt(headless)}", f"{fmt(bare)} (bare)",
                     "≤ 1.5 ×", f"{r:.2f} ×", "met" if r <= 1.5 else "missed"))
    return rows


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return "\n".join(out)


def render(found, context):
    lines = []
    when = context.get("date", datetime.datetime.now().isoformat())
    lines.append(f"Measured {when[:16].replace('T', ' ')} on {context.get('num_cpus', os.cpu_count())} "
                 f"cores at {context.get('mhz_per_cpu', '?')} MHz, "
                 "median of 5 repetitions, CPU time of every thread of the process (the "
                 "machine is shared with other work; CPU time is the steadier figure).")
    lines.append("")
    lines.append("Targets (in process), each from its `SideBySide` benchmark, whose parts run in "
                 "turns within every iteration (CPU time of each part, and wall time where the "
                 "load uses a second thread):")
    lines.append("")
    lines.append(table(["target", "ours, ms", "floor, ms", "bound", "ratio", ""], targets(found)))
    lines.append("")
    lines.append("Every benchmark:")
    lines.append("")
    rows = []
    for name, entry in found.items():
        if "error" in entry:
            rows.append((name, "—", "—", "—", entry["error"]))
            continue
        rps = entry.get("rows_per_s")
        peak = entry.get("peak_MiB")
        run_peak = entry.get("run_peak_MiB")
        extra = []
        for key in ("inflated_MiB", "records", "elements", "process_events_calls", "matched",
                    "texts", "file_MiB", "load_ms", "load_wall_ms", "floor_ms", "floor_wall_ms",
                    "expat_floor_ms",
                    "inflate_floor_ms", "libzip_floor_ms", "zlib_floor_ms",
                    "libdeflate_floor_ms", "check_ms", "window_ms",
                    "headless_ms", "bare_ms", "aside_ms", "aside_wall_ms", "in_order_ms",
                    "in_order_wall_ms"):
            if key in entry:
                extra.append(f"{key}={entry[key]:.6g}")
        rows.append((name, fmt(ms(entry), 3),
                     "—" if rps is None else f"{rps / 1e6:.2f} M",
                     "—" if peak is None else f"{peak:.1f} / {run_peak:.1f}",
                     " ".join(extra)))
    lines.append(table(["benchmark", "ms", "rows/s", "peak / run peak MiB", "notes"], rows))
    return "\n".join(lines)


def main(argv):
    found, context = medians(argv[1])
    text = render(found, context)
    print(text)
    if "--readme" in argv:
        path = argv[argv.index("--readme") + 1]
        with open(path) as f:
            readme = f.read()
        with open(path, "w") as f:
            f.write(replace_section(readme, BEGIN, END, text + "\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
