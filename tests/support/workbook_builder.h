// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace velista::test {

// Builds small workbooks for tests: sheets of text cells, written as a minimal valid .xls
// (BIFF8, shared strings), .xlsx (inline strings) or .ods. Rows and columns are 1-based.
class WorkbookBuilder {
public:
    enum class Format { Xls, Xlsx, Ods };

    class Sheet {
    public:
        // A text cell; an empty text leaves the cell blank.
        Sheet& set(int row, int column, const QString& text);
        // `column` of rows first..last, each "prefix<row>".
        Sheet& fillColumn(int column, int first, int last, const QString& prefix);

        const QString& name() const { return m_name; }
        // Row → (column → text), both ascending.
        const std::map<int, std::map<int, QString>>& rows() const { return m_rows; }

    private:
        friend class WorkbookBuilder;
        explicit Sheet(QString name) : m_name(std::move(name)) {}
        QString m_name;
        std::map<int, std::map<int, QString>> m_rows;
    };

    // Adds a sheet at the end, or returns the one of that name.
    Sheet& sheet(const QString& name);

    // Empty when a cell lies beyond what BIFF8 addresses (65,536 rows, 256 columns) or a text
    // or sheet name is longer than its count can say.
    QByteArray xls() const;
    QByteArray xlsx() const;
    QByteArray ods() const;
    QByteArray bytes(Format format) const;
    // By the extension of `path`: ".xlsx" writes .xlsx, ".ods" .ods, anything else .xls, the
    // program's own default. False on failure.
    bool save(const QString& path) const;
    bool save(const QString& path, Format format) const;

private:
    std::vector<Sheet> m_sheets;
};

// Zip archive of the given entries, in order; an entry named "mimetype" is stored, the rest
// deflated. Empty on failure.
QByteArray ZipArchive(const std::vector<std::pair<QString, QByteArray>>& entries);

// "A" for 1, "Z" for 26, "AA" for 27.
QString ColumnName(int column);

}  // namespace velista::test
