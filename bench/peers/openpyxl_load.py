# SPDX-License-Identifier: MIT
"""Reads what the load reads, with openpyxl in read-only mode: openpyxl_load.py FILE.

Sheet "regions" column B from row 1, sheet "banks" columns B to F from row 2, each down to
the first row whose column B is empty (that row's C to F read too); prints the cell count.
"""

import sys

from openpyxl import load_workbook


def text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def main(path):
    book = load_workbook(path, read_only=True, data_only=True)
    cells = []
    for (name,) in book["regions"].iter_rows(min_row=1, min_col=2, max_col=2, values_only=True):
        if text(name) == "":
            break
        cells.append(text(name))
    for row in book["banks"].iter_rows(min_row=2, min_col=2, max_col=6, values_only=True):
        values = [text(v) for v in row] + [""] * (5 - len(row))
        if values[0] == "":
            break
        cells.extend(values)
    print(len(cells))


if __name__ == "__main__":
    main(sys.argv[1])
