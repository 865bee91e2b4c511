# SPDX-License-Identifier: MIT
# One binary per format: its reader and LoadWorkbook on every benchmark workbook, with floors.
foreach(format xls xlsx ods)
    velista_add_bench(bench_${format} SOURCES format_bench.cpp
        LIBS velista_bench_support velista_sources)
    target_compile_definitions(bench_${format} PRIVATE VELISTA_BENCH_FORMAT="${format}")
endforeach()
