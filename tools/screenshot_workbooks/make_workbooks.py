#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the two workbooks tools/screenshots loads besides the sample, with xlsxwriter.

many_banks.xlsx: 200 banks that all accept a client of 30 in region 1, one name holding a
line break and one far wider than a screen. faulty.xlsx: banks whose region lists fail every
check and whose age limits are not numbers, more of each than the warning lists.
Run from this folder: ./make_workbooks.py
"""

import xlsxwriter

REGIONS = ["Москва", "Тула", "Орёл", "Тверь", "Псков"]
TITLES = ["", "Банк", "Возраст от", "Возраст до", "Регионы", "2НДФЛ"]
WORDS = ["Северный", "Южный", "Народный", "Торговый", "Городской", "Речной", "Степной",
         "Сберегательный", "Кредитный", "Земельный"]


def write(path, banks):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("regions")
    for row, name in enumerate(REGIONS):
        sheet.write_string(row, 1, name)
    sheet = book.add_worksheet("banks")
    for col, title in enumerate(TITLES):
        sheet.write_string(0, col, title)
    for row, bank in enumerate(banks, start=1):
        for col, value in enumerate(bank, start=1):
            sheet.write_string(row, col, value)
    book.close()


def many_banks():
    banks = []
    for n in range(1, 201):
        name = f"Банк «{WORDS[n % len(WORDS)]}» № {n}"
        if n == 3:
            name = "Банк «Первый»\nфилиал на Садовой"
        if n == 5:
            name = "Коммерческий банк " + "«Очень длинное название» " * 8
        banks.append((name, "18", "65", "1, 2", ""))
    return banks


def faulty():
    banks = []
    for n in range(1, 31):
        name = f"Банк «{WORDS[n % len(WORDS)]}» № {n}"
        low = "18" if n > 4 else ["", "восемнадцать", "18 лет", ""][n - 1]
        ids = "1,2" if n > 24 else [f"1,{n + 5}", "1,,2", "Москва", "3,"][n % 4]
        banks.append((name, low, "65", ids, ""))
    return banks


write("many_banks.xlsx", many_banks())
write("faulty.xlsx", faulty())
