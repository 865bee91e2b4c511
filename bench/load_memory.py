#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Peak resident size and time of `velista-cli load` and `velista-cli cells` per input file,
against the bound of 64 MiB + 4 x the file's size + 4 x the text the command keeps: for `load`
the texts of columns B to F of the sheets regions and banks (as `cells` prints them, UTF-8),
for `cells` the text it prints. Over the generated hostile workbooks, the committed fuzz corpus
and the benchmark workbooks (`cells` of every sheet of these last); a load must also end within
1 s. Then `velista-cli check --batch` over generated files of clients against the sample
workbook, against the same bound with nothing kept (a batch's time grows with its rows, and is
shown, not bounded). Writes its table into bench/README.md.

    bench/load_memory.py BUILD_DIR [BENCH_DATA_DIR]
"""

import datetime
import os
import pathlib
import subprocess
import sys
import time

from readme_section import replace_section

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
MIB = 1 << 20
BEGIN, END = "<!-- load-memory:begin -->", "<!-- load-memory:end -->"


def bound_bytes(size, kept=0):
    return 64 * MIB + 4 * size + 4 * kept


def run_one(cli, args, out=None):
    """Runs velista-cli with `args`, its output into the file `out` (or nowhere)."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        target = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC) if out else devnull
        os.dup2(target, 1)
        os.dup2(devnull, 2)
        os.execv(cli, [cli] + args)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.monotonic() - start
    return elapsed, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


def write_batch_inputs(folder):
    """Files of clients whose cost lies in their shape: many rows, one long line of fields,
    one long field, and fields past the third on every line."""
    folder.mkdir(parents=True, exist_ok=True)
    shapes = {
        "rows.csv": lambda f: f.write(b"".join(b"%d;%d;+\n" % (18 + k % 60, 1 + k % 80)
                                                for k in range(1_000_000))),
        "one-line-of-fields.csv": lambda f: f.write(b"35;1;+" + b";x" * (50 << 20) + b"\n"),
        "one-long-field.csv": lambda f: f.write(b"35;\"" + b"a" * (100 << 20) + b"\"\n"),
        "notes-past-the-third.csv": lambda f: [f.write(b"35;1;+;" + b"n;" * 10_000 + b"\n")
                                               for _ in range(2_000)],
    }
    paths = []
    for name, write in shapes.items():
        path = folder / name
        if not path.exists():
            with open(path, "wb") as f:
                write(f)
        paths.append(path)
    return paths


def kept_text(cli, path, scratch):
    """Bytes of the texts a load keeps: columns B to F of regions and banks, to row 32,768."""
    kept = 0
    for sheet in ("regions", "banks"):
        run_one(cli, ["cells", str(path), sheet], scratch)
        with open(scratch, "rb") as printed:
            for number, line in enumerate(printed, start=1):
                if number > 32768:
                    break
                kept += sum(len(t) for t in line.rstrip(b"\n").split(b"\t")[1:6])
    return kept


def cells_runs(cli, path, scratch):
    """`cells` of each sheet of a benchmark workbook, each against its own bound."""
    rows = []
    for sheet in ("regions", "banks", "log"):
        elapsed, rss, code = run_one(cli, ["cells", str(path), sheet], scratch)
        if code != 0:
            continue
        printed = os.path.getsize(scratch)
        size = path.stat().st_size
        rows.append(("cells", f"{path.name} {sheet}", size, printed, elapsed, rss, code,
                     rss <= bound_bytes(size, printed)))
    return rows


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    bench_data = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else build / "bench-data"
    cli = str(build / "bin" / "velista-cli")
    hostile = build / "hostile-files"
    subprocess.run([str(build / "tests" / "write_hostile_files"), str(hostile)], check=True,
                   stdout=subprocess.DEVNULL)

    groups = [("hostile", sorted(hostile.iterdir()))]
    for target in sorted((ROOT / "fuzz" / "corpus").iterdir()):
        groups.append((f"corpus/{target.name}", sorted(target.iterdir())))
    groups.append(("bench", sorted(p for p in bench_data.glob("*") if p.suffix in
                                   (".xls", ".xlsx", ".ods"))))

    scratch = str(build / "load-memory.out")
    rows = []      # every named file: hostile and bench
    summary = []   # per corpus target
    over = []
    for group, files in groups:
        worst_rss = worst_time = None
        for path in files:
            size = path.stat().st_size
            elapsed, rss, code = run_one(cli, ["load", str(path)])
            kept = kept_text(cli, path, scratch)
            ok = rss <= bound_bytes(size, kept) and elapsed <= 1.0
            entry = (group, path.name, size, kept, elapsed, rss, code, ok)
            if not ok:
                over.append(entry)
            if group in ("hostile", "bench"):
                rows.append(entry)
            if group == "bench":
                for run in cells_runs(cli, path, scratch):
                    rows.append(run)
                    if not run[-1]:
                        over.append(run)
            if worst_rss is None or rss - bound_bytes(size, kept) > \
                    worst_rss[5] - bound_bytes(worst_rss[2], worst_rss[3]):
                worst_rss = entry
            if worst_time is None or elapsed > worst_time[4]:
                worst_time = entry
        if group.startswith("corpus/") and files:
            summary.append((group, len(files), worst_rss, worst_time))
    os.remove(scratch)

    workbook = build / "bin" / "datalists.xls"
    for path in write_batch_inputs(bench_data / "batch"):
        size = path.stat().st_size
        elapsed, rss, code = run_one(cli, ["check", "--batch", str(path), "--workbook",
                                           str(workbook)])
        ok = rss <= bound_bytes(size)
        entry = ("batch", path.name, size, 0, elapsed, rss, code, ok)
        rows.append(entry)
        if not ok:
            over.append(entry)


    cores = os.cpu_count()
    lines = [f"Measured {datetime.datetime.now():%Y-%m-%d %H:%M} on {cores} cores (shared), "
             f"`velista-cli load FILE` (and `cells FILE SHEET` of the benchmark workbooks), one "
             f"process per run, peak RSS from `wait4`; kept: the text the command keeps.", ""]
    lines += ["| input | file KiB | kept KiB | s | peak MiB | bound MiB | exit | within |",
              "|---|---|---|---|---|---|---|---|"]
    for group, name, size, kept, elapsed, rss, code, ok in rows:
        lines.append(f"| {group}/{name} | {size / 1024:.1f} | {kept / 1024:.1f} | "
                     f"{elapsed:.2f} | {rss / MIB:.1f} | {bound_bytes(size, kept) / MIB:.1f} | "
                     f"{code} | {'yes' if ok else '**no**'} |")
    lines += ["", "The committed fuzz corpus, per target: the file that came nearest the memory "
              "bound and the slowest one.", "",
              "| corpus | files | nearest the bound: file, peak / bound MiB | slowest: file, s |",
              "|---|---|---|---|"]
    for group, count, rss, slow in summary:
        lines.append(f"| {group} | {count} | {rss[1]}, {rss[5] / MIB:.1f} / "
                     f"{bound_bytes(rss[2], rss[3]) / MIB:.1f} | {slow[1]}, {slow[4]:.2f} |")
    lines.append("")
    if over:
        lines.append("Outside the bound:")
        lines.append("")
        for group, name, size, kept, elapsed, rss, code, ok in over:
            lines.append(f"- {group}/{name}: {elapsed:.2f} s, {rss / MIB:.1f} MiB")
    else:
        lines.append("Every input stayed within 64 MiB + 4 × its size + 4 × the text kept, "
                     "and every load within 1 s.")
    body = "\n".join(lines) + "\n"
    print(body)
    readme = HERE / "README.md"
    readme.write_text(replace_section(readme.read_text(), BEGIN, END, body))


if __name__ == "__main__":
    main()
