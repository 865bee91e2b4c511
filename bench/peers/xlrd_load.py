# SPDX-License-Identifier: MIT
"""Reads what the load reads, with xlrd: xlrd_load.py FILE.

Sheet "regions" column B from row 1, sheet "banks" columns B to F from row 2, each down to
the first row whose column B is empty (that row's C to F read too); prints the cell count.
"""

import sys

import xlrd


def text(sheet, row, col):
    if row >= sheet.nrows or col >= sheet.row_len(row):
        return ""
    cell = sheet.cell(row, col)
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return str(int(cell.value)) if cell.value.is_integer() else str(cell.value)
    return str(cell.value)


def main(path):
    book = xlrd.open_workbook(path, on_demand=True)
    cells = []
    regions = book.sheet_by_name("regions")
    row = 0
    while True:
        name = text(regions, row, 1)
        if name == "":
            break
        cells.append(name)
        row += 1
    banks = book.sheet_by_name("banks")
    row = 1
    while True:
        values = [text(banks, row, col) for col in range(1, 6)]
        if values[0] == "":
            break
        cells.extend(values)
        row += 1
    print(len(cells))


if __name__ == "__main__":
    main(sys.argv[1])
