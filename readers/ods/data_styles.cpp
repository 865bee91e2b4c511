// SPDX-License-Identifier: MIT
#include "readers/ods/data_styles.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/limits.h"
#include "readers/ods/namespaces.h"

namespace velista::ods {
namespace {

bool isDataStyle(std::string_view local) {
    return local == "number-style" || local == "percentage-style" || local == "currency-style" ||
           local == "date-style" || local == "time-style" || local == "boolean-style" ||
           local == "text-style";
}

// Digit counts are held to 0–30, which no format shows more of; a fraction's fixed
// denominator (denominator-value) to `largest`.
int intAttribute(const std::map<std::string, std::string>& attributes, const std::string& key,
                 int fallback, int largest = 30) {
    const auto it = attributes.find(key);
    if (it == attributes.end()) return fallback;
    int value = fallback;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    return std::clamp(value, 0, largest);
}

bool isLong(const std::map<std::string, std::string>& attributes) {
    const auto it = attributes.find("style");
    return it != attributes.end() && it->second == "long";
}

bool isTrue(const std::map<std::string, std::string>& attributes, const std::string& key) {
    const auto it = attributes.find(key);
    return it != attributes.end() && it->second == "true";
}

// A literal of the format code: quoted, each '"' through a backslash; a percentage style
// keeps its '%' bare so that the value is shown in hundredths.
QString literal(const std::string& text, bool percentBare) {
    QString out;
    bool open = false;
    for (const QChar c : QString::fromStdString(text)) {
        if (c == u'"' || (percentBare && c == u'%')) {
            if (open) out += u'"';
            open = false;
            if (c == u'"') out += u'\\';
            out += c;
            continue;
        }
        if (!open) out += u'"';
        open = true;
        out += c;
    }
    if (open) out += u'"';
    return out;
}

QString integerDigits(int minDigits, bool grouping) {
    if (grouping) return minDigits == 0 ? QStringLiteral("#,###") : QStringLiteral("#,##0");
    return minDigits == 0 ? QStringLiteral("#") : QString(minDigits, u'0');
}

QString decimals(const std::map<std::string, std::string>& attributes) {
    const int places = intAttribute(attributes, "decimal-places", 0);
    if (places == 0) return {};
    const int shown = intAttribute(attributes, "min-decimal-places", places);
    // Optional places replaced by a blank are the code's '?', which keeps their width.
    const auto replacement = attributes.find("decimal-replacement");
    const QChar optional =
        replacement != attributes.end() && replacement->second == " " ? u'?' : u'#';
    return u'.' + QString(std::min(shown, places), u'0') +
           QString(places - std::min(shown, places), optional);
}

// number:display-factor 1000 or 1000000 is the code's thousands scaling, one ',' each.
QString scaling(const std::map<std::string, std::string>& attributes) {
    const auto it = attributes.find("display-factor");
    if (it == attributes.end()) return {};
    if (it->second == "1000") return QStringLiteral(",");
    if (it->second == "1000000") return QStringLiteral(",,");
    if (it->second == "1000000000") return QStringLiteral(",,,");
    return {};
}

// "value()>=0" → ">=0"; empty when the condition is of another form.
QString comparison(const std::string& condition) {
    const std::string_view prefix = "value()";
    if (condition.rfind(prefix, 0) != 0) return {};
    QString rest = QString::fromStdString(condition.substr(prefix.size())).trimmed();
    rest.remove(u' ');
    static const char* const kOperators[] = {">=", "<=", "!=", "<>", ">", "<", "="};
    for (const char* op : kOperators) {
        if (rest.startsWith(QLatin1String(op))) {
            bool number = false;
            rest.mid(qsizetype(std::strlen(op))).toDouble(&number);
            if (!number) return {};
            if (rest.startsWith(u"!=")) rest.replace(0, 2, QStringLiteral("<>"));
            return rest;
        }
    }
    return {};
}

}  // namespace

void DataStyles::startElement(const xml::Name& name, const xml::Attributes& attributes) {
    if (name.ns == kNumberNs) {
        if (isDataStyle(name.local)) {
            const char* styleName = attributes.value(kStyleNs, "name");
            if (!styleName) return;
            DataStyle& style = m_dataStyles[styleName];
            style = DataStyle{};
            style.kind = std::string(name.local);
            if (const char* t = attributes.value(kNumberNs, "truncate-on-overflow"))
                style.truncateOnOverflow = std::string_view(t) != "false";
            if (const char* language = attributes.value(kNumberNs, "language"))
                style.language = language;
            if (const char* country = attributes.value(kNumberNs, "country"))
                style.country = country;
            if (const char* format = attributes.value(kNumberNs, "transliteration-format"))
                style.transliteration = format;
            if (const char* language = attributes.value(kNumberNs, "transliteration-language"))
                style.transliterationLanguage = language;
            m_current = &style;
            m_currentPart = nullptr;
            return;
        }
        if (!m_current) return;
        Part part;
        part.element = std::string(name.local);
        for (const char* key :
             {"decimal-places", "min-decimal-places", "min-integer-digits", "grouping", "style",
              "textual", "min-exponent-digits", "min-numerator-digits", "min-denominator-digits",
              "denominator-value", "display-factor", "exponent-interval", "decimal-replacement",
              "calendar", "max-denominator-value"}) {
            if (const char* v = attributes.value(kNumberNs, key)) part.attributes[key] = v;
        }
        // Gnumeric's own attribute for the width of a fraction's denominator.
        if (const char* v = attributes.value(xml::Ns::Other, "max-denominator-digits"))
            part.attributes["max-denominator-digits"] = v;
        m_current->parts.push_back(std::move(part));
        m_currentPart = &m_current->parts.back();
        return;
    }
    if (name.ns == kStyleNs) {
        if (name.local == "style") {
            const char* styleName = attributes.value(kStyleNs, "name");
            const char* dataStyle = attributes.value(kStyleNs, "data-style-name");
            const char* parent = attributes.value(kStyleNs, "parent-style-name");
            if (styleName && (dataStyle || parent))
                m_cellStyles[styleName] =
                    CellStyle{dataStyle ? dataStyle : "", parent ? parent : ""};
        } else if (name.local == "map" && m_current) {
            const char* condition = attributes.value(kStyleNs, "condition");
            const char* apply = attributes.value(kStyleNs, "apply-style-name");
            if (condition && apply) m_current->maps.push_back(Map{condition, apply});
        }
    }
}

void DataStyles::endElement(const xml::Name& name) {
    if (name.ns != kNumberNs) return;
    if (isDataStyle(name.local)) {
        m_current = nullptr;
        m_currentPart = nullptr;
    } else {
        m_currentPart = nullptr;
    }
}

bool DataStyles::characters(std::string_view text) {
    if (!m_currentPart) return true;
    if (m_currentPart->element != "text" && m_currentPart->element != "currency-symbol")
        return true;
    if (std::int64_t(m_currentPart->text.size() + text.size()) > limits::kMaxStringChars)
        return false;
    m_currentPart->text.append(text);
    return true;
}

namespace {

// number:scientific-number; an exponent interval of 3 is engineering notation: ##0.0E+0.
QString scientificCode(const std::map<std::string, std::string>& a) {
    const int integer = intAttribute(a, "min-integer-digits", 1);
    const int interval = intAttribute(a, "exponent-interval", 1);
    QString code;
    if (interval > integer) code += QString(interval - integer, u'#');
    code += integerDigits(integer, false) + decimals(a);
    return code + QStringLiteral("E+") + QString(intAttribute(a, "min-exponent-digits", 2), u'0');
}

// number:fraction. The integer part is there when min-integer-digits is, even as 0 (# ?/?).
QString fractionCode(const std::map<std::string, std::string>& a) {
    QString code;
    if (a.count("min-integer-digits")) {
        const int integer = intAttribute(a, "min-integer-digits", 0);
        code += (integer > 0 ? QString(integer, u'0') : QStringLiteral("#")) + u' ';
    }
    code += QString(std::max(1, intAttribute(a, "min-numerator-digits", 1)), u'?') + u'/';
    // The denominator's width: its largest value (ODF 1.3), Gnumeric's digit count, or at
    // least the digits always shown.
    const int denominator = intAttribute(a, "denominator-value", 0, 999'999'999);
    int digits = intAttribute(a, "min-denominator-digits", 1);
    if (const auto largest = a.find("max-denominator-value"); largest != a.end())
        digits = int(std::min<std::size_t>(largest->second.size(), 9));
    else if (a.count("max-denominator-digits"))
        digits = intAttribute(a, "max-denominator-digits", digits);
    return code + (denominator > 0 ? QString::number(denominator)
                                   : QString(std::clamp(digits, 1, 9), u'?'));
}

// The fields of dates and times; `elapsed` brackets the leading time unit where it must count
// on past its wrap. Empty for an element that is none of them.
template <typename Elapsed>
QString dateTimeCode(const std::string& element, const std::map<std::string, std::string>& a,
                     Elapsed elapsed) {
    const bool longForm = isLong(a);
    if (element == "day") return longForm ? QStringLiteral("dd") : QStringLiteral("d");
    if (element == "month") {
        if (isTrue(a, "textual")) return longForm ? QStringLiteral("mmmm") : QStringLiteral("mmm");
        return longForm ? QStringLiteral("mm") : QStringLiteral("m");
    }
    if (element == "year") return longForm ? QStringLiteral("yyyy") : QStringLiteral("yy");
    if (element == "day-of-week") return longForm ? QStringLiteral("dddd") : QStringLiteral("ddd");
    if (element == "hours") return elapsed(longForm ? QStringLiteral("hh") : QStringLiteral("h"));
    if (element == "minutes") return elapsed(longForm ? QStringLiteral("mm") : QStringLiteral("m"));
    if (element == "seconds") {
        QString code = elapsed(longForm ? QStringLiteral("ss") : QStringLiteral("s"));
        const int places = intAttribute(a, "decimal-places", 0);
        if (places > 0) code += u'.' + QString(places, u'0');
        return code;
    }
    if (element == "am-pm") return QStringLiteral("AM/PM");
    return {};
}

}  // namespace

DataStyles::PartCode DataStyles::partCode(const DataStyle& style, const Part& part,
                                          bool& leadingUnit) {
    const auto& a = part.attributes;
    const std::string& element = part.element;
    // The Japanese calendar's era and its year, as a Japanese tag's g and e say them; other
    // calendars count days, months and years of their own.
    if (const auto calendar = a.find("calendar");
        calendar != a.end() && calendar->second != "gregorian") {
        if (calendar->second == "gengou" && element == "era")
            return {PartCode::Append, isLong(a) ? QStringLiteral("ggg") : QStringLiteral("g")};
        if (calendar->second == "gengou" && element == "year")
            return {PartCode::Append, isLong(a) ? QStringLiteral("ee") : QStringLiteral("e")};
        // Its months and days are the Gregorian ones.
        if (calendar->second != "gengou" || element == "era" || element == "year")
            return {PartCode::Untranslatable, {}};
    }
    if (element == "number") {
        if (!a.count("decimal-places") && style.kind == "number-style" && style.parts.size() == 1)
            return {PartCode::Whole, QStringLiteral("General")};
        return {PartCode::Append,
                integerDigits(intAttribute(a, "min-integer-digits", 1), isTrue(a, "grouping")) +
                    decimals(a) + scaling(a)};
    }
    if (element == "scientific-number") return {PartCode::Append, scientificCode(a)};
    if (element == "fraction") return {PartCode::Append, fractionCode(a)};
    if (element == "text" || element == "currency-symbol")
        return {PartCode::Append, literal(part.text, style.kind == "percentage-style")};
    if (element == "text-content") return {PartCode::Append, QStringLiteral("@")};
    if (element == "boolean") return {PartCode::Whole, QStringLiteral("BOOLEAN")};
    // Nothing in a format code says these (embedded-text puts a literal among the integer
    // digits).
    if (element == "era" || element == "quarter" || element == "week-of-year" ||
        element == "embedded-text")
        return {PartCode::Untranslatable, {}};
    // Without truncation the leading time unit counts on past its wrap: [h], [mm], [ss].
    const auto elapsed = [&](const QString& unit) {
        const bool bracket = leadingUnit && !style.truncateOnOverflow;
        leadingUnit = false;
        return bracket ? u'[' + unit + u']' : unit;
    };
    return {PartCode::Append, dateTimeCode(element, a, elapsed)};
}

// The tag before a code that says the numerals a style transliterates its digits to, and the
// Japanese calendar of its eras: [DBNum1]–[DBNum3] with the language's LCID, or the LCID of
// native digits. Empty where the style asks for neither.
static QString numeralTag(const std::string& format, const std::string& language, bool eras) {
    static const std::map<std::string, QString> kLanguages = {
        {"ja", QStringLiteral("411")}, {"zh", QStringLiteral("804")}, {"ko", QStringLiteral("412")},
        {"ar", QStringLiteral("401")}, {"fa", QStringLiteral("429")}, {"hi", QStringLiteral("439")},
        {"th", QStringLiteral("41E")}, {"bn", QStringLiteral("445")}};
    const auto lcid = kLanguages.find(language);
    if (lcid == kLanguages.end()) return eras ? QStringLiteral("[$-411]") : QString();
    const QString tag = QStringLiteral("[$-") + lcid->second + u']';
    const QString digit = QString::fromStdString(format).left(1);
    if (digit == u"一") return QStringLiteral("[DBNum1]") + tag;
    if (digit == u"壱" || digit == u"壹") return QStringLiteral("[DBNum2]") + tag;
    if (digit == u"１") return QStringLiteral("[DBNum3]") + tag;
    // A digit one of the language's own: native digits.
    if (!digit.isEmpty() && digit[0].isDigit() && digit[0] != u'1')
        return QStringLiteral("[$-3000") + lcid->second.rightJustified(3, u'0') + u']';
    return eras ? QStringLiteral("[$-411]") : QString();
}

QString DataStyles::formatCode(const std::string& name, int depth) const {
    const auto found = m_dataStyles.find(name);
    if (found == m_dataStyles.end() || depth > 2) return {};
    const DataStyle& style = found->second;
    const bool eras = std::any_of(style.parts.begin(), style.parts.end(), [](const Part& p) {
        const auto calendar = p.attributes.find("calendar");
        return calendar != p.attributes.end() && calendar->second == "gengou";
    });
    QString code = numeralTag(
        style.transliteration,
        style.transliterationLanguage.empty() ? style.language : style.transliterationLanguage,
        eras);
    bool leadingUnit = true;
    for (const Part& part : style.parts) {
        PartCode piece = partCode(style, part, leadingUnit);
        if (piece.kind == PartCode::Untranslatable) return {};
        if (piece.kind == PartCode::Whole)
            return piece.text == u"General" ? code + piece.text : piece.text;
        code += piece.text;
    }
    if (style.maps.empty()) return code;
    return withMappedSections(style, code, depth);
}

// Conditional sections, [ODF 1.2] Part 1, 16.3: the mapped styles first, this one last.
QString DataStyles::withMappedSections(const DataStyle& style, const QString& code,
                                       int depth) const {
    QStringList sections;
    QStringList conditions;
    for (const Map& map : style.maps) conditions << comparison(map.condition);
    // ">0", "<0", "=0" and a text style is how a four-section code such as 0;-0;;@ is stored:
    // the sections in their usual order need no conditions, and the negative one carries its
    // own minus sign as the code's does.
    const bool usualOrder =
        style.kind == "text-style" &&
        conditions == QStringList{QStringLiteral(">0"), QStringLiteral("<0"), QStringLiteral("=0")};
    for (std::size_t i = 0; i < style.maps.size(); ++i) {
        const Map& map = style.maps[i];
        const QString mapped = formatCode(map.applyStyle, depth + 1);
        const QString& condition = conditions[qsizetype(i)];
        if (usualOrder && (!mapped.isEmpty() || isEmptyStyle(map.applyStyle))) {
            if (mapped == u"General") return {};
            sections << mapped;
            continue;
        }
        if (mapped.isEmpty() || condition.isEmpty() || mapped == u"General") return {};
        // The usual pair "positive; negative" needs no condition: it is the sections' default.
        sections << (condition == u">=0" && style.maps.size() == 1
                         ? mapped
                         : u'[' + condition + u']' + mapped);
    }
    if (sections.size() > 3) return {};
    sections << code;
    return sections.join(u';');
}

bool DataStyles::isEmptyStyle(const std::string& name) const {
    const auto found = m_dataStyles.find(name);
    if (found == m_dataStyles.end() || !found->second.maps.empty()) return false;
    return std::all_of(found->second.parts.begin(), found->second.parts.end(),
                       [](const Part& p) { return p.element == "text" && p.text.empty(); });
}

std::string DataStyles::dataStyleOf(const std::string& styleName) const {
    std::string name = styleName;
    // Parents chain a few levels at most; a loop in a damaged file ends here too.
    for (int depth = 0; depth < 8; ++depth) {
        const auto cell = m_cellStyles.find(name);
        if (cell == m_cellStyles.end()) return {};
        if (!cell->second.dataStyle.empty()) return cell->second.dataStyle;
        name = cell->second.parent;
    }
    return {};
}

const DataStyles::CellFormat& DataStyles::cellFormat(const std::string& styleName) {
    if (const auto known = m_formats.find(styleName); known != m_formats.end())
        return known->second;
    CellFormat cell{numfmt::NumberFormat::general(), false};
    const std::string dataStyle = dataStyleOf(styleName);
    if (const auto found = m_dataStyles.find(dataStyle); found != m_dataStyles.end()) {
        const DataStyle& style = found->second;
        const QString code = formatCode(dataStyle);
        cell.boolean = code == u"BOOLEAN";
        if (code.isEmpty()) {
            cell.format.reset();
        } else if (!cell.boolean && code != u"General") {
            // The names of months and days in the style's own language, where it names one
            // that the locale data knows.
            std::optional<QLocale> names;
            if (!style.language.empty() &&
                (style.kind == "date-style" || style.kind == "time-style")) {
                const std::string tag =
                    style.country.empty() ? style.language : style.language + '_' + style.country;
                QLocale locale(QString::fromStdString(tag));
                if (locale.language() != QLocale::C) names = locale;
            }
            cell.format = names ? numfmt::NumberFormat::parse(code, *names)
                                : numfmt::NumberFormat::parse(code);
        }
    }
    cell.key = std::uint32_t(m_formats.size());
    return m_formats.emplace(styleName, std::move(cell)).first->second;
}

const numfmt::NumberFormat* DataStyles::format(const std::string& styleName) {
    std::uint32_t key = 0;
    return format(styleName, key);
}

const numfmt::NumberFormat* DataStyles::format(const std::string& styleName, std::uint32_t& key) {
    const CellFormat& cell = cellFormat(styleName);
    key = cell.key;
    return cell.format ? &*cell.format : nullptr;
}

bool DataStyles::isBoolean(const std::string& styleName) {
    return cellFormat(styleName).boolean;
}

}  // namespace velista::ods
