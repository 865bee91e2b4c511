// SPDX-License-Identifier: MIT
// Every cell of the reference grids must read as LibreOffice Calc showed it, save for the
// deliberate differences listed in kDifferences.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <functional>

#include "workbook/numfmt/number_format.h"

namespace {

using velista::numfmt::BuiltinFormatCode;
using velista::numfmt::FormatBoolean;
using velista::numfmt::NumberFormat;
using velista::numfmt::RenderContext;

struct Row {
    QString code;   // a format code, or #N for built-in format N
    QString value;  // a number, TRUE/FALSE, or text:...
    QString expected;
};

std::vector<Row> readGrid(const QString& name) {
    QFile file(QStringLiteral(VELISTA_FIXTURES "/numfmt/") + name);
    std::vector<Row> rows;
    if (!file.open(QIODevice::ReadOnly)) return rows;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            fields << field;
            field.clear();
            while (fields.size() < 3) fields << QString();
            rows.push_back({fields[0], fields[1], fields[2]});
            fields.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    return rows;
}

bool isBuiltin(const Row& r) {
    return r.code.startsWith(u'#') && r.code.size() > 1 && r.code[1].isDigit();
}

QString codeOf(const Row& r, const QLocale& locale) {
    if (!isBuiltin(r)) return r.code;
    const QString code = BuiltinFormatCode(r.code.mid(1).toInt(), locale);
    return code.isEmpty() ? QStringLiteral("General") : code;  // as the readers fall back
}

QString render(const Row& r, const RenderContext& context) {
    if (r.value == u"TRUE" || r.value == u"FALSE")
        return FormatBoolean(r.value == u"TRUE", context.locale);
    const NumberFormat format = NumberFormat::parse(codeOf(r, context.locale));
    if (r.value.startsWith(u"text:")) return format.formatText(r.value.mid(5), context);
    return format.format(r.value.toDouble(), context);
}

bool isNumber(const Row& r) {
    bool ok = false;
    r.value.toDouble(&ok);
    return ok;
}

// Codes whose text shows no calendar date, so small serials compare too.
bool timeOnly(const QString& code) {
    static const QStringList codes = {
        "#18",     "#19",    "#20",           "#21",        "#45",           "#46",
        "#47",     "h:mm",   "hh:mm:ss",      "h:mm AM/PM", "h:mm:ss am/pm", "h:mm:ss.00",
        "mm:ss.0", "ss.000", "[h]:mm:ss",     "[h]:mm",     "[mm]:ss",       "[ss]",
        "h",       "s",      "h\"h\"mm\"m\"", "[hh]:mm",    "h:mm;@"};
    return codes.contains(code);
}

// The text under the code for the value a hair smaller: half the smallest unit of time the
// code shows, so what truncating to that unit would show.
QString truncatedTime(const Row& r, const RenderContext& c) {
    const QString code = codeOf(r, c.locale);
    const NumberFormat f = NumberFormat::parse(code);
    if (!f.isDateTime() || !isNumber(r)) return {};
    static const QRegularExpression fraction(QStringLiteral("[sS]\\.(0+)"));
    const QRegularExpressionMatch m = fraction.match(code);
    const int digits = m.hasMatch() ? int(std::min<qsizetype>(m.captured(1).size(), 3)) : 0;
    const double half = 0.5 * std::pow(10.0, -digits) / 86400.0;
    return f.format(r.value.toDouble() - half * (1 - 1e-9), c);
}

struct Difference {
    const char* reason;
    std::function<bool(const Row&, const RenderContext&)> applies;
};

const std::vector<Difference>& differences() {
    static const std::vector<Difference> list = {
        {"1900 system: serials below 61 count from 1900-01-00 with the fictitious 1900-02-29; "
         "LibreOffice counts from 1899-12-30",
         [](const Row& r, const RenderContext& c) {
             return isNumber(r) && r.value.toDouble() < 61 && !timeOnly(r.code) &&
                    NumberFormat::parse(codeOf(r, c.locale)).isDateTime();
         }},
        {"A/P shows the letters as written; LibreOffice shows them in lower case",
         [](const Row& r, const RenderContext&) { return r.code.contains(u"A/P"); }},
        {"ids 27 to 36 are East Asian date formats, no built-in here; readers show General",
         [](const Row& r, const RenderContext&) {
             if (!isBuiltin(r)) return false;
             const int id = r.code.mid(1).toInt();
             return id >= 27 && id <= 36;
         }},
        {"General fits a cell of ordinary width (11 characters); LibreOffice's export shows "
         "up to 15 digits",
         [](const Row& r, const RenderContext& c) {
             const NumberFormat f = NumberFormat::parse(codeOf(r, c.locale));
             const bool general = f.isGeneral() || f.isText() || r.code.contains(u"General");
             return general &&
                    (r.value == u"1e-07" || r.value == u"3.14159265358979" || r.value == u"1e+20");
         }},
        {"a boolean shows TRUE or FALSE whatever its format; LibreOffice shows it as a number",
         [](const Row& r, const RenderContext&) {
             return (r.value == u"TRUE" || r.value == u"FALSE") && r.code != u"General";
         }},
        {"separators follow the user's locale, not a [$-419] tag; LibreOffice switches them",
         [](const Row& r, const RenderContext&) { return r.code.startsWith(u"[$-419]#"); }},
        {"Russian ids 5 to 8 and 37 to 44: the rouble sign as current spreadsheets write it; "
         "LibreOffice's locale data keeps р.",
         [](const Row& r, const RenderContext& c) {
             if (!isBuiltin(r) || c.locale.language() != QLocale::Russian) return false;
             const int id = r.code.mid(1).toInt();
             return (id >= 5 && id <= 8) || (id >= 37 && id <= 44);
         }},
        {"Russian ids 15 to 17 keep their defined codes (d-mmm-yy); LibreOffice's locale data "
         "writes dd.mmm.yy",
         [](const Row& r, const RenderContext& c) {
             return c.locale.language() == QLocale::Russian &&
                    (r.code == u"#15" || r.code == u"#16" || r.code == u"#17");
         }},
        {"a fraction of 1E+20 shows its digits; LibreOffice shows the error text #FMT",
         [](const Row& r, const RenderContext&) {
             return r.value == u"1e+20" && r.expected == u"#FMT";
         }},
        {"y is the two-digit year and yyy the four-digit one, as the codes define them; "
         "LibreOffice shows a lone y as a letter",
         [](const Row& r, const RenderContext&) { return r.code == u"y" || r.code == u"yyy"; }},
        {"[$-F400] is the locale's long time; LibreOffice's en-US form pads the hour (01:02:12)",
         [](const Row& r, const RenderContext& c) {
             return r.code.startsWith(u"[$-F400]") && c.locale.language() != QLocale::Russian;
         }},
        {"[$-F800] is the locale's long date (15 января 2024 г.); LibreOffice's Russian form "
         "differs",
         [](const Row& r, const RenderContext& c) {
             return r.code.startsWith(u"[$-F800]") && c.locale.language() == QLocale::Russian;
         }},
        {"_x leaves one blank whatever x is; LibreOffice leaves two for a wide x such as р",
         [](const Row& r, const RenderContext&) { return r.code.contains(u"_р"); }},
        {"[$-FC19] is Russian (genitive month names); LibreOffice does not know the tag",
         [](const Row& r, const RenderContext&) { return r.code.startsWith(u"[$-FC19]"); }},
        {"times round at the smallest unit shown, then split (the spreadsheet, Gnumeric); "
         "LibreOffice truncates",
         [](const Row& r, const RenderContext& c) {
             const QString truncated = truncatedTime(r, c);
             return !truncated.isEmpty() && truncated == r.expected && render(r, c) != r.expected;
         }},
        {"a decimal point with no digit after it stays (the spreadsheet, Gnumeric); LibreOffice "
         "drops it",
         [](const Row& r, const RenderContext& c) {
             QString shown = render(r, c);
             const qsizetype point = shown.indexOf(c.locale.decimalPoint());
             if (point < 0) return false;
             shown.remove(point, c.locale.decimalPoint().size());
             return shown == r.expected;
         }},
        {"conditional sections keep or drop the minus by the spreadsheet's rule (Gnumeric's "
         "too); LibreOffice's differs",
         [](const Row& r, const RenderContext& c) {
             if (!isNumber(r) || r.value.toDouble() >= 0 ||
                 !QRegularExpression(QStringLiteral("\\[[<>=]")).match(r.code).hasMatch())
                 return false;
             QString shown = render(r, c);
             QString expected = r.expected;
             return shown.remove(u'-') == expected.remove(u'-');
         }},
        {"[$-x-sysdate] is the locale's long date; LibreOffice does not know the tag",
         [](const Row& r, const RenderContext&) { return r.code.startsWith(u"[$-x-sysdate]"); }},
    };
    return list;
}

void compareGrid(const QString& name, const RenderContext& context) {
    const std::vector<Row> rows = readGrid(name);
    ASSERT_GT(rows.size(), 10u) << name.toStdString();
    int compared = 0;
    QStringList failures;
    for (const Row& r : rows) {
        bool excluded = false;
        for (const Difference& d : differences()) excluded = excluded || d.applies(r, context);
        if (excluded) continue;
        ++compared;
        const QString actual = render(r, context);
        // Names are the user's locale's own; LibreOffice capitalises some Russian ones
        // (Январь, Пн) where the locale writes январь, пн.
        if (context.locale.language() == QLocale::Russian &&
            actual.compare(r.expected, Qt::CaseInsensitive) == 0)
            continue;
        if (actual != r.expected) {
            failures << QStringLiteral("%1 | %2 | expected [%3] got [%4]")
                            .arg(r.code, r.value, r.expected, actual);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << compared << " differ:\n"
                                    << failures.join(u'\n').toStdString();
}

TEST(NumberFormatReference, EnglishGridMatchesLibreOffice) {
    compareGrid(QStringLiteral("expected_grid_1900_en.csv"), {QLocale::c(), false});
    compareGrid(QStringLiteral("expected_grid_1900_en.csv"),
                {QLocale(QLocale::English, QLocale::UnitedStates), false});
}

TEST(NumberFormatReference, Date1904GridMatchesLibreOffice) {
    compareGrid(QStringLiteral("expected_grid_1904_en.csv"), {QLocale::c(), true});
}

TEST(NumberFormatReference, RussianGridMatchesLibreOffice) {
    compareGrid(QStringLiteral("expected_grid_1900_ru.csv"),
                {QLocale(QLocale::Russian, QLocale::Russia), false});
    compareGrid(QStringLiteral("expected_grid_1904_ru.csv"),
                {QLocale(QLocale::Russian, QLocale::Russia), true});
}

}  // namespace
