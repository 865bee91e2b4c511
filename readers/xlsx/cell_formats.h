// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"
#include "workbook/numfmt/number_format.h"

namespace velista {
class ZipArchive;
}

namespace velista::xlsx {

// The number format of each cell style, from the style sheet's cellXfs and numFmts,
// [ECMA-376] Part 1, 18.8.
class CellFormats {
public:
    explicit CellFormats(QLocale locale) : m_locale(std::move(locale)) {}

    Status load(ZipArchive& zip, const std::string& part);

    // The format of cell style `xf` (the cell's s attribute); General for an unknown style.
    // Formats are parsed on first use, so one table serves one thread at a time.
    const numfmt::NumberFormat& format(int xf);
    // The same styles for another thread, with formats of its own.
    CellFormats copyForThread() const;

    struct Parser;

private:
    QLocale m_locale;
    std::vector<int> m_xfFormatIds;              // numFmtId by cellXfs index
    std::map<int, QString> m_customCodes;        // numFmts by id
    std::map<int, numfmt::NumberFormat> m_byId;  // parsed once per format id
    std::vector<const numfmt::NumberFormat*> m_byXf;
    numfmt::NumberFormat m_general = numfmt::NumberFormat::general();
};

}  // namespace velista::xlsx
