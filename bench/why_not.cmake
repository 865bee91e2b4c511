# SPDX-License-Identifier: MIT
# «Почему не другие?» for the largest catalogue, and the one stat each check makes of the
# workbook beside the check itself.
velista_add_bench(bench_why_not SOURCES why_not_bench.cpp
    LIBS velista_bench_support velista_window velista_sources Qt6::Widgets)
