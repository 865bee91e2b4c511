#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the sample workbook datalists.xls (BIFF8, with xlwt) from regions.csv and banks.csv.

Run from anywhere: data/make_datalists.py [OUT], OUT defaulting to data/datalists.xls.
Regions go to column B of sheet "regions" from row 1 (column A holds the region's number for
the reader's convenience); banks go to columns B to F of sheet "banks" below a title row.
Ages are numbers, region lists and the certificate mark are texts.
"""

import csv
import os
import sys

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def read_csv(name):
    with open(os.path.join(HERE, name), encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def main(out):
    regions = [row[0] for row in read_csv("regions.csv")]
    title, *banks = read_csv("banks.csv")
    for name, low, high, ids, _ in banks:
        for part in ids.split(","):
            if not 1 <= int(part) <= len(regions):
                sys.exit(f"{name}: region {part.strip()} is not a row of regions")

    book = xlwt.Workbook(encoding="utf-8")
    bold = xlwt.easyxf("font: bold on")

    sheet = book.add_sheet("regions")
    sheet.col(0).width = 256 * 5
    sheet.col(1).width = 256 * 42
    for row, name in enumerate(regions):
        sheet.write(row, 0, row + 1)
        sheet.write(row, 1, name)

    sheet = book.add_sheet("banks")
    for col, width in enumerate([5, 30, 12, 12, 60, 8]):
        sheet.col(col).width = 256 * width
    sheet.write(0, 0, "№", bold)
    for col, text in enumerate(title, start=1):
        sheet.write(0, col, text, bold)
    for row, (name, low, high, ids, ndfl) in enumerate(banks, start=1):
        sheet.write(row, 0, row)
        sheet.write(row, 1, name)
        sheet.write(row, 2, int(low))
        sheet.write(row, 3, int(high))
        sheet.write(row, 4, ids)
        if ndfl:
            sheet.write(row, 5, ndfl)
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(1)

    book.save(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "datalists.xls"))
