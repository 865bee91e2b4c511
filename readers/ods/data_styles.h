// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/numfmt/number_format.h"
#include "workbook/xml/xml_parser.h"

namespace velista::ods {

// The data styles (number:*-style) and cell styles (style:style) of content.xml and
// styles.xml, [ODF 1.2] Part 1, 16.27 and 16.2, and the number format code each cell style
// stands for.
class DataStyles {
public:
    // Fed the elements of a styles section while a part is parsed.
    void startElement(const xml::Name& name, const xml::Attributes& attributes);
    void endElement(const xml::Name& name);
    // False when a literal grows past limits::kMaxStringChars.
    bool characters(std::string_view text);

    // The number format of cell style `styleName` (or of the style it inherits from): General
    // when it names no data style, or one the file does not define; null when its data style
    // does not translate into a format code, so the writer's stored text has to stand.
    const numfmt::NumberFormat* format(const std::string& styleName);
    // The same, with the key that names the cell style's format in a number-text cache: one
    // per cell style, numbered as they are first asked for.
    const numfmt::NumberFormat* format(const std::string& styleName, std::uint32_t& key);
    // True when the cell style's data style is a boolean style.
    bool isBoolean(const std::string& styleName);

    // The format code that data style `name` translates to; empty when it does not.
    QString formatCode(const std::string& name, int depth = 0) const;

private:
    struct Part {
        std::string element;  // local name in the number namespace
        std::map<std::string, std::string> attributes;
        std::string text;
    };
    struct Map {
        std::string condition;
        std::string applyStyle;
    };
    struct DataStyle {
        std::string kind;  // number-style, date-style, ...
        bool truncateOnOverflow = true;
        std::string language;  // number:language and number:country, for month and day names
        std::string country;
        // number:transliteration-format and -language: the numerals the style writes in.
        std::string transliteration;
        std::string transliterationLanguage;
        std::vector<Part> parts;
        std::vector<Map> maps;
    };

    // A data style that shows nothing at all, as a code's empty section.
    bool isEmptyStyle(const std::string& name) const;

    // What one part of a data style makes of its format code.
    struct PartCode {
        enum Kind { Append, Whole, Untranslatable } kind = Append;
        QString text;  // Append: added to the code; Whole: the code itself
    };
    static PartCode partCode(const DataStyle& style, const Part& part, bool& leadingUnit);
    // `code`, the style's own, after the sections of the styles its maps apply.
    QString withMappedSections(const DataStyle& style, const QString& code, int depth) const;

    std::map<std::string, DataStyle> m_dataStyles;
    struct CellStyle {
        std::string dataStyle;
        std::string parent;
    };
    // The data style of a cell style, through its parents; empty when none names one.
    std::string dataStyleOf(const std::string& styleName) const;

    std::map<std::string, CellStyle> m_cellStyles;
    struct CellFormat {
        std::optional<numfmt::NumberFormat> format;  // none when the data style does not translate
        bool boolean = false;
        std::uint32_t key = 0;
    };
    const CellFormat& cellFormat(const std::string& styleName);

    std::map<std::string, CellFormat> m_formats;

    DataStyle* m_current = nullptr;
    Part* m_currentPart = nullptr;
};

}  // namespace velista::ods
