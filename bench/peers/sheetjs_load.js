// SPDX-License-Identifier: MIT
// Reads what the load reads, with SheetJS: node sheetjs_load.js FILE.
// Sheet "regions" column B from row 1, sheet "banks" columns B to F from row 2, each down to
// the first row whose column B is empty (that row's C to F read too); prints the cell count.
"use strict";
const XLSX = require("xlsx");

function text(sheet, row, col) {
    const cell = sheet[XLSX.utils.encode_cell({ r: row, c: col })];
    if (!cell) return "";
    return cell.w !== undefined ? cell.w : String(cell.v);
}

const book = XLSX.readFile(process.argv[2], { sheets: ["regions", "banks"] });
const cells = [];
const regions = book.Sheets["regions"];
for (let row = 0; ; ++row) {
    const name = text(regions, row, 1);
    if (name === "") break;
    cells.push(name);
}
const banks = book.Sheets["banks"];
for (let row = 1; ; ++row) {
    const values = [1, 2, 3, 4, 5].map((col) => text(banks, row, col));
    if (values[0] === "") break;
    cells.push(...values);
}
console.log(cells.length);
