#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the workbook of the program-folder tests (openpyxl). Run from this folder."""
from openpyxl import Workbook

book = Workbook()
regions = book.active
regions.title = "regions"
regions["B1"] = "Регион из папки программы"
banks = book.create_sheet("banks")
banks.append([None, "Банк", "От", "До", "Регионы", "2НДФЛ"])
banks.append([None, "Банк из папки программы", "18", "65", "1", ""])
book.save("program_folder_workbook.xlsx")
