// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <memory>

namespace velista::numfmt {

// What a rendering depends on besides the value: the user's locale (separators, month and
// day names) and the workbook's date system.
struct RenderContext {
    QLocale locale;
    bool date1904 = false;
    // OpenDocument counts serials from its null date in the plain calendar, without the 1900
    // system's fictitious 29 February 1900; when set, this overrides date1904.
    QDate nullDate = QDate();
};

// A number format code (up to four sections), parsed once and rendered many times. Copies
// share the parsed code; render one format from one thread at a time (a system date format,
// [$-F800], keeps its form for the last locale rendered).
class NumberFormat {
public:
    // A code that cannot be parsed renders as General.
    static NumberFormat parse(QStringView code);
    // The same with the month and day names of `names` wherever the code names no language
    // of its own ([$-419]): the language an .ods data style declares.
    static NumberFormat parse(QStringView code, const QLocale& names);
    static NumberFormat general();

    NumberFormat(const NumberFormat&);
    NumberFormat(NumberFormat&&) noexcept;
    NumberFormat& operator=(const NumberFormat&);
    NumberFormat& operator=(NumberFormat&&) noexcept;
    ~NumberFormat();

    bool isGeneral() const;
    // True when the format shows a date or time, for readers that must tell dates apart.
    bool isDateTime() const;
    // True for a text format such as @: numbers under it show as General.
    bool isText() const;
    // A section for texts, which shows a text otherwise than as it is.
    bool hasTextSection() const;

    // The text a spreadsheet shows for a number in a cell of ordinary width.
    QString format(double value, const RenderContext& context) const;
    // The text shown for a text cell: the text section when there is one, else the text.
    QString formatText(const QString& text, const RenderContext& context) const;
    // The same for a text the caller gives up: handed back as it is where the format has no
    // text section.
    QString formatText(QString&& text, const RenderContext& context) const;

    struct Impl;

private:
    explicit NumberFormat(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> m_impl;
};

// The code of a built-in format id (BIFF and OOXML share them); ids 14 to 22 follow the
// locale's short date and time. Empty for an id that has no built-in code.
QString BuiltinFormatCode(int id, const QLocale& locale);

// TRUE / FALSE, in the locale's language where spreadsheets translate them (ИСТИНА / ЛОЖЬ).
QString FormatBoolean(bool value, const QLocale& locale);

// The text of a BIFF error code (0x07 → #DIV/0!); the same in every locale. An unknown code
// reads as #N/A.
QString FormatError(int code);

}  // namespace velista::numfmt
