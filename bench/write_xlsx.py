# SPDX-License-Identifier: MIT
"""Writes a benchmark workbook as .xlsx with xlsxwriter: write_xlsx.py SIZE OUT [--shared].

With --shared its texts go to a table of shared strings, as spreadsheet programs store them;
without, each cell holds its own (xlsxwriter's constant_memory mode)."""

import sys

import xlsxwriter

from workbook_content import BANKS_TITLES, workbook


def write_lists(book, size):
    """The sheets regions and banks of the benchmark workbook `size` into `book`."""
    regions, banks = workbook(size)
    sheet = book.add_worksheet("regions")
    for row, name in enumerate(regions):
        sheet.write_string(row, 1, name)
    sheet = book.add_worksheet("banks")
    for col, title in enumerate(BANKS_TITLES):
        sheet.write_string(0, col, title)
    for row, (name, low, high, ids, ndfl) in enumerate(banks, start=1):
        sheet.write_string(row, 1, name)
        sheet.write_number(row, 2, low)
        sheet.write_number(row, 3, high)
        sheet.write_string(row, 4, ids)
        if ndfl:
            sheet.write_string(row, 5, ndfl)
    return regions


def main(size, out, shared=False):
    book = xlsxwriter.Workbook(out, {} if shared else {"constant_memory": True})
    write_lists(book, size)
    book.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], "--shared" in sys.argv[3:])
