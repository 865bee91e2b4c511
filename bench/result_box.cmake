# SPDX-License-Identifier: MIT
# The check's result box for the largest catalogue against a bare QPlainTextEdit.
velista_add_bench(bench_result_box SOURCES result_box_bench.cpp
    LIBS velista_bench_support velista_window velista_sources Qt6::Widgets)
