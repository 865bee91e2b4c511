# SPDX-License-Identifier: MIT
# The load of each format's largest workbook into memory handed back to the system first, as a
# process of its own loads it, beside the same load into a heap that has room and beside bare
# fresh pages.
velista_add_bench(bench_fresh_load SOURCES fresh_load_bench.cpp
    LIBS velista_bench_support velista_sources)
