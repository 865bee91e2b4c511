// SPDX-License-Identifier: MIT
#include "workbook/workbook.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace velista {

int Workbook::sheetIndex(const QString& name) const {
    const QStringList names = sheetNames();
    // Spreadsheet applications never let two names differ only in case, but other writers
    // do; then the name spelled exactly as asked is the one meant.
    int index = int(names.indexOf(name));
    for (int i = 0; index < 0 && i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) index = i;
    }
    return index;
}

Result<const SheetCells*> Workbook::sheet(const QString& name) {
    const int index = sheetIndex(name);
    if (index < 0) return MakeReadError(ReadErrorCode::MissingSheet, m_fileName, {.sheet = name});
    auto it = m_parsed.find(index);
    if (it == m_parsed.end()) {
        // Running out of memory is not kept as the sheet's answer: a later request may have
        // the memory.
        const Status parsed = OrOutOfMemory(m_fileName, [&]() -> Status {
            it = m_parsed.emplace(index, parseSheet(index)).first;
            return Ok();
        });
        if (!parsed) return parsed.error();
    }
    if (!it->second) return it->second.error();
    return &it->second.value();
}

Result<SheetCells> Workbook::takeSheet(const QString& name) {
    const int index = sheetIndex(name);
    if (index < 0) return MakeReadError(ReadErrorCode::MissingSheet, m_fileName, {.sheet = name});
    auto it = m_parsed.find(index);
    if (it == m_parsed.end()) return OrOutOfMemory(m_fileName, [&] { return parseSheet(index); });
    // The node taken out whole: moving the result out of the map first makes GCC 14 warn that
    // the moved-from variant may be read uninitialised.
    return std::move(m_parsed.extract(it).mapped());
}

Status Workbook::readRows(const QString& name, RowSink& sink) {
    const int index = sheetIndex(name);
    if (index < 0) return MakeReadError(ReadErrorCode::MissingSheet, m_fileName, {.sheet = name});
    if (m_parsed.find(index) == m_parsed.end()) {
        const std::optional<Status> streamed =
            OrOutOfMemory(m_fileName, [&] { return streamRows(index, sink); });
        if (streamed) return *streamed;
    }
    Result<SheetCells> parsed = takeSheet(name);
    if (!parsed) return parsed.error();
    SheetCells& cells = parsed.value();
    const int count = m_window.lastColumn - m_window.firstColumn + 1;
    std::vector<QString> texts(std::size_t(std::max(count, 0)));
    sink.expectRows(cells.lastRow());
    for (int row = 1; row <= cells.lastRow(); ++row) {
        if (cells.lastColumn(row) == 0) continue;
        cells.takeRowTexts(row, m_window.firstColumn, texts.data(), count);
        if (!sink.takeRow(row, texts.data())) break;
    }
    return Ok();
}

}  // namespace velista
