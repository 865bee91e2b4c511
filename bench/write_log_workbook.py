# SPDX-License-Identifier: MIT
"""Writes the log workbook as .xlsx with xlsxwriter: write_log_workbook.py OUT.

The two sheets of a typical workbook, then a sheet "log" of 60,000 rows (number, region,
status, age and a note), shaped as users keep one beside the lists: the notes repeat long
phrases and differ only in their numbers, so the shared-string table compresses over 100 times,
and the lists use a few hundred of its 60,000 strings.
"""

import random
import sys

import xlsxwriter

from write_xlsx import write_lists

LOG_ROWS = 60_000
STATUSES = ["одобрена", "отклонена", "на рассмотрении", "передана в банк"]
PHRASE = ("клиент обратился в отделение, паспорт и справка о доходах проверены, "
          "анкета заполнена полностью, согласие на обработку данных получено; ")


def main(out):
    # Shared strings, not constant_memory's inline ones: the table the lists barely use.
    book = xlsxwriter.Workbook(out)
    regions = write_lists(book, "typical")
    rng = random.Random(20270103)
    sheet = book.add_worksheet("log")
    for col, title in enumerate(["№", "Регион", "Статус", "Возраст", "Примечание"]):
        sheet.write_string(0, col, title)
    for row in range(1, LOG_ROWS + 1):
        sheet.write_number(row, 0, row)
        sheet.write_string(row, 1, rng.choice(regions))
        sheet.write_string(row, 2, rng.choice(STATUSES))
        sheet.write_number(row, 3, rng.randint(18, 75))
        sheet.write_string(row, 4, f"Заявка {row}: " + PHRASE * 6 + f"итог {row}.")
    book.close()


if __name__ == "__main__":
    main(sys.argv[1])
