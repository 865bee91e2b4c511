# SPDX-License-Identifier: MIT
# The batch check over the largest catalogue against SelectBanks per client plus the rows'
# reading and writing.
velista_add_bench(bench_batch_check SOURCES batch_check_bench.cpp
    LIBS velista_bench_support velista_cli_check velista_sources velista_catalogue)
