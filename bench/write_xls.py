# SPDX-License-Identifier: MIT
"""Writes a benchmark workbook as BIFF8 .xls with xlwt: write_xls.py SIZE OUT."""

import sys

import xlwt

from workbook_content import BANKS_TITLES, workbook


def main(size, out):
    regions, banks = workbook(size)
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("regions")
    for row, name in enumerate(regions):
        sheet.write(row, 1, name)
    sheet = book.add_sheet("banks")
    for col, title in enumerate(BANKS_TITLES):
        sheet.write(0, col, title)
    for row, (name, low, high, ids, ndfl) in enumerate(banks, start=1):
        sheet.write(row, 1, name)
        sheet.write(row, 2, low)
        sheet.write(row, 3, high)
        sheet.write(row, 4, ids)
        if ndfl:
            sheet.write(row, 5, ndfl)
        if row % 1000 == 0:
            sheet.flush_row_data()
    book.save(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
