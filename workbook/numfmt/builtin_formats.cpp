// SPDX-License-Identifier: MIT
#include <QStringList>

#include "workbook/numfmt/format_code.h"
#include "workbook/numfmt/number_format.h"

namespace velista::numfmt {

namespace {

bool usesEnglishForms(const QLocale& locale) {
    return locale.language() == QLocale::C ||
           (locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates);
}

// A Qt date or time pattern as a format code: d, M, y, h, H, m, s and AP become their
// format-code letters, quoted text stays quoted, the time zone is left out.
QString codeFromPattern(const QString& pattern, bool fourDigitYear) {
    QString code;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype j = i;
        while (j < pattern.size() && pattern[j] == c) ++j;
        const qsizetype run = j - i;
        switch (c.unicode()) {
            case u'd':
                code += QString(std::min<qsizetype>(run, 4), u'd');
                break;
            case u'M':
                code += QString(std::min<qsizetype>(run, 4), u'm');
                break;
            case u'y':
                code += fourDigitYear || run > 2 ? u"yyyy" : u"yy";
                break;
            case u'h':
            case u'H':
                code += QString(std::min<qsizetype>(run, 2), u'h');
                break;
            case u'm':
                code += QString(std::min<qsizetype>(run, 2), u'm');
                break;
            case u's':
                code += QString(std::min<qsizetype>(run, 2), u's');
                break;
            case u'A':
            case u'a':
                if (j < pattern.size() && pattern[j].toUpper() == u'P') ++j;
                code += u"AM/PM";
                break;
            case u't':
                while (code.endsWith(u' ')) code.chop(1);
                break;
            case u'\'': {
                // Qt quotes literal text the way format codes do with double quotes.
                const qsizetype close = pattern.indexOf(u'\'', i + 1);
                const qsizetype end = close < 0 ? pattern.size() : close;
                code += u'"' + pattern.mid(i + 1, end - i - 1) + u'"';
                j = end + 1;
                break;
            }
            default:
                if (c.isLetter()) {
                    code += u'"' + pattern.mid(i, run) + u'"';
                } else {
                    code += pattern.mid(i, run);
                }
        }
        i = j;
    }
    return code;
}

// The locale's short date, a two-digit year widened to four as the built-in format shows it.
QString shortDateCode(const QLocale& locale) {
    if (usesEnglishForms(locale)) return QStringLiteral("m/d/yyyy");
    return codeFromPattern(locale.dateFormat(QLocale::ShortFormat), true);
}

}  // namespace

QString SystemFormatCode(SystemFormat format, const QLocale& locale) {
    if (format == SystemFormat::LongDate) {
        if (usesEnglishForms(locale)) return QStringLiteral("dddd, mmmm d, yyyy");
        return codeFromPattern(locale.dateFormat(QLocale::LongFormat), false);
    }
    if (usesEnglishForms(locale)) return QStringLiteral("h:mm:ss AM/PM");
    return codeFromPattern(locale.timeFormat(QLocale::LongFormat), false);
}

namespace {

QString currencyCode(int id, const QLocale& locale) {
    if (usesEnglishForms(locale)) {
        switch (id) {
            case 5:
                return QStringLiteral("$#,##0_);($#,##0)");
            case 6:
                return QStringLiteral("$#,##0_);[Red]($#,##0)");
            case 7:
                return QStringLiteral("$#,##0.00_);($#,##0.00)");
            case 8:
                return QStringLiteral("$#,##0.00_);[Red]($#,##0.00)");
            case 37:
                return QStringLiteral("#,##0_);(#,##0)");
            case 38:
                return QStringLiteral("#,##0_);[Red](#,##0)");
            case 39:
                return QStringLiteral("#,##0.00_);(#,##0.00)");
            case 40:
                return QStringLiteral("#,##0.00_);[Red](#,##0.00)");
            case 41:
                return QStringLiteral("_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)");
            case 42:
                return QStringLiteral(
                    "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)");
            case 43:
                return QStringLiteral("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)");
            case 44:
                return QStringLiteral(
                    "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)");
        }
        return QString();
    }
    // Elsewhere the symbol follows the amount, as Russian and most European forms write it.
    const QString sign = locale.currencySymbol();
    const QString symbol = sign.isEmpty() ? QString() : QStringLiteral(" \"") + sign + u'"';
    const QString blank = sign.isEmpty() ? QString() : QStringLiteral(" _") + sign;
    switch (id) {
        case 5:
            return QStringLiteral("#,##0%1;-#,##0%1").arg(symbol);
        case 6:
            return QStringLiteral("#,##0%1;[Red]-#,##0%1").arg(symbol);
        case 7:
            return QStringLiteral("#,##0.00%1;-#,##0.00%1").arg(symbol);
        case 8:
            return QStringLiteral("#,##0.00%1;[Red]-#,##0.00%1").arg(symbol);
        case 37:
            return QStringLiteral("#,##0%1;-#,##0%1").arg(blank);
        case 38:
            return QStringLiteral("#,##0%1;[Red]-#,##0%1").arg(blank);
        case 39:
            return QStringLiteral("#,##0.00%1;-#,##0.00%1").arg(blank);
        case 40:
            return QStringLiteral("#,##0.00%1;[Red]-#,##0.00%1").arg(blank);
        case 41:
            return QStringLiteral("_-* #,##0%1_-;-* #,##0%1_-;_-* \"-\"%1_-;_-@_-").arg(blank);
        case 42:
            return QStringLiteral("_-* #,##0%1_-;-* #,##0%1_-;_-* \"-\"%1_-;_-@_-").arg(symbol);
        case 43:
            return QStringLiteral("_-* #,##0.00%1_-;-* #,##0.00%1_-;_-* \"-\"?\?%1_-;_-@_-")
                .arg(blank);
        case 44:
            return QStringLiteral("_-* #,##0.00%1_-;-* #,##0.00%1_-;_-* \"-\"?\?%1_-;_-@_-")
                .arg(symbol);
    }
    return QString();
}

}  // namespace

QString BuiltinFormatCode(int id, const QLocale& locale) {
    switch (id) {
        case 0:
            return QStringLiteral("General");
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 5:
        case 6:
        case 7:
        case 8:
        case 37:
        case 38:
        case 39:
        case 40:
        case 41:
        case 42:
        case 43:
        case 44:
            return currencyCode(id, locale);
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 11:
            return QStringLiteral("0.00E+00");
        case 12:
            return QStringLiteral("# ?/?");
        case 13:
            return QStringLiteral("# ?\?/??");
        case 14:
            return shortDateCode(locale);
        case 15:
            return QStringLiteral("d-mmm-yy");
        case 16:
            return QStringLiteral("d-mmm");
        case 17:
            return QStringLiteral("mmm-yy");
        case 18:
            return QStringLiteral("h:mm AM/PM");
        case 19:
            return QStringLiteral("h:mm:ss AM/PM");
        case 20:
            return QStringLiteral("h:mm");
        case 21:
            return QStringLiteral("h:mm:ss");
        case 22:
            return shortDateCode(locale) + QStringLiteral(" h:mm");
        case 45:
            return QStringLiteral("mm:ss");
        case 46:
            return QStringLiteral("[h]:mm:ss");
        case 47:
            return QStringLiteral("mm:ss.0");
        case 48:
            return QStringLiteral("##0.0E+0");
        case 49:
            return QStringLiteral("@");
        default:
            return QString();
    }
}

QString FormatBoolean(bool value, const QLocale& locale) {
    if (locale.language() == QLocale::Russian)
        return value ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString FormatError(int code) {
    // BIFF error codes, [MS-XLS] 2.5.97.2 (BErr); the same texts stand in OOXML cells.
    switch (code) {
        case 0x00:
            return QStringLiteral("#NULL!");
        case 0x07:
            return QStringLiteral("#DIV/0!");
        case 0x0F:
            return QStringLiteral("#VALUE!");
        case 0x17:
            return QStringLiteral("#REF!");
        case 0x1D:
            return QStringLiteral("#NAME?");
        case 0x24:
            return QStringLiteral("#NUM!");
        case 0x2A:
            return QStringLiteral("#N/A");
        case 0x2B:
            return QStringLiteral("#GETTING_DATA");
        default:
            return QStringLiteral("#N/A");
    }
}

}  // namespace velista::numfmt
