# SPDX-License-Identifier: MIT
# The eligibility check over the largest catalogue against one read of every region list.
velista_add_bench(bench_select_banks SOURCES select_banks_bench.cpp
    LIBS velista_bench_support velista_sources velista_catalogue)
