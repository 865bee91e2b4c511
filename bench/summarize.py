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


# The targets' bounds, as bench/README.md's Targets table states them.
PACKAGE_BOUND = 1.5
XLS_BOUND = 2
CHECK_BOUND = 2
RESULT_BOX_BOUND = 2
WINDOW_BOUND = 1.2        # the window's load against the headless one
WINDOW_WORK_BOUND = 1.5   # the window's load less the headless one, against bare processEvents
TOKENIZER_GBPS = {"xlsx": 1.0, "ods": 1.5}


def targets(found):
    """Each target from its side-by-side benchmark, whose parts ran in turns: CPU time of every
    thread, and wall time beside it."""
    rows = []

    def counters(name, *keys, unit="_ms"):
        entry = found.get(name)
        if not entry or "error" in entry or any(k + unit not in entry for k in keys):
            return None
        return [entry[k + unit] for k in keys]

    def verdict(value, bound, at_most=True):
        return "met" if (value <= bound if at_most else value >= bound) else "missed"

    def ratio(label, name, ours_key, floor_key, bound):
        cpu = counters(name, ours_key, floor_key)
        wall = counters(name, ours_key, floor_key, unit="_wall_ms")
        if cpu is None:
            rows.append((label, "—", "—", f"≤ {bound} ×", "—", "—", "not measured"))
            return
        r = cpu[0] / cpu[1]
        wall_text = "—" if wall is None else f"{fmt(wall[0])} / {fmt(wall[1])} = {wall[0] / wall[1]:.2f} ×"
        rows.append((label, fmt(cpu[0]), fmt(cpu[1]), f"≤ {bound} ×", f"{r:.2f} ×", wall_text,
                     verdict(r, bound)))

    ratio("LoadWorkbook max.xlsx / inflate + empty tokenizer", "SideBySide/max.xlsx", "load",
          "floor", PACKAGE_BOUND)
    ratio("LoadWorkbook max.ods / inflate + empty tokenizer", "SideBySide/max.ods", "load",
          "floor", PACKAGE_BOUND)
    ratio("LoadWorkbook max.xls / stream + record walk", "SideBySide/max.xls", "load", "floor",
          XLS_BOUND)
    ratio("SelectBanks max / one read of every RegionIds", "SideBySide/SelectBanks/max", "check",
          "floor", CHECK_BOUND)
    ratio("result box of 32,765 banks / bare QPlainTextEdit", "SideBySide/ResultBox/max", "box",
          "bare", RESULT_BOX_BOUND)
    for ext in ("xls", "xlsx", "ods"):
        ratio(f"window load max.{ext} / headless load", f"SideBySide/Window/max.{ext}", "window",
              "headless", WINDOW_BOUND)
    # What the window adds beyond the event processing it asks for after every row.
    for ext in ("xls", "xlsx", "ods"):
        label = f"window load max.{ext} − headless, in bare processEvents calls"
        got = counters(f"SideBySide/Window/max.{ext}", "window", "headless", "bare")
        if got is None:
            rows.append((label, "—", "—", f"≤ {WINDOW_WORK_BOUND} ×", "—", "—", "not measured"))
            continue
        window, headless, bare = got
        r = (window - headless) / bare
        rows.append((label, f"{fmt(window)} − {fmt(headless)}", f"{fmt(bare)} (bare)",
                     f"≤ {WINDOW_WORK_BOUND} ×", f"{r:.2f} ×", "—",
                     verdict(r, WINDOW_WORK_BOUND)))
    # The tokenizer's throughput over the same bytes as memchr's scan for '<', in turns.
    for ext, bound in TOKENIZER_GBPS.items():
        label = f"tokenizer, empty handlers, max.{ext} {'worksheets' if ext == 'xlsx' else 'content.xml'}"
        name = f"SideBySide/Xml/max.{ext}"
        entry = found.get(name)
        got = counters(name, "tokenizer", "memchr")
        if got is None or "part_bytes" not in entry:
            rows.append((label, "—", "—", f"≥ {bound} GB/s", "—", "—", "not measured"))
            continue
        gbps = [entry["part_bytes"] / (t * 1e6) for t in got]
        rows.append((label, f"{fmt(gbps[0])} GB/s", f"{fmt(gbps[1])} GB/s (memchr)",
                     f"≥ {bound} GB/s", f"{got[0] / got[1]:.1f} × memchr", "—",
                     verdict(gbps[0], bound, at_most=False)))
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
                 "turns within every iteration: the CPU time of every thread of each part, the "
                 "ratio the bound is about, and its wall time beside it:")
    lines.append("")
    lines.append(table(["target", "ours, CPU ms", "floor, CPU ms", "bound", "ratio",
                        "wall ms, ours / floor", ""], targets(found)))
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
        for key in ("inflated_MiB", "records", "strings", "text_MiB", "elements",
                    "process_events_calls", "matched",
                    "texts", "file_MiB", "load_ms", "load_wall_ms", "floor_ms", "floor_wall_ms",
                    "expat_floor_ms",
                    "inflate_floor_ms", "libzip_floor_ms", "zlib_floor_ms",
                    "libdeflate_floor_ms", "check_ms", "window_ms",
                    "headless_ms", "bare_ms", "box_ms", "memchr_ms", "tokenizer_ms",
                    "pugixml_ms", "part_bytes", "stream_floor_ms", "strings_floor_ms",
                    "file_floor_ms", "aside_ms", "aside_wall_ms", "in_order_ms",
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
