# SPDX-License-Identifier: MIT
# The window's load on the offscreen platform against the headless load and bare event loops.
velista_add_bench(bench_window_load SOURCES window_load_bench.cpp
    LIBS velista_bench_support velista_window velista_sources Qt6::Widgets)
