#pragma once

#include <QString>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sources/workbook/numfmt/number_format.h"
#include "sources/workbook/xml/xml_parser.h"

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

    // The number format of cell style `styleName`; General when it names no data style or
    // one that does not translate.
    const numfmt::NumberFormat& format(const std::string& styleName);
    // True when the cell style's data style is a boolean style.
    bool isBoolean(const std::string& styleName) const;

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
        std::string language;  // number:language, for month and day names
        std::vector<Part> parts;
        std::vector<Map> maps;
    };

    // A data style that shows nothing at all, as a code's empty section.
    bool isEmptyStyle(const std::string& name) const;

    std::map<std::string, DataStyle> m_dataStyles;
    std::map<std::string, std::string> m_cellStyles;  // cell style → data style
    std::map<std::string, numfmt::NumberFormat> m_formats;

    DataStyle* m_current = nullptr;
    Part* m_currentPart = nullptr;
};

}  // namespace velista::ods
