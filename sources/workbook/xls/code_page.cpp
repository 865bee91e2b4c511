#include "sources/workbook/xls/code_page.h"

#include <iconv.h>
#include <QtEndian>

#include <vector>

namespace velista::xls {
namespace {

std::string iconvNameOf(int id) {
    switch (id) {
        case 367:
            return "ASCII";
        case 32769:
            return "CP1252";
        case 10000:
        case 32768:
            return "MACINTOSH";
        case 10007:
            return "MAC-CYRILLIC";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        default:
            return "CP" + std::to_string(id);
    }
}

bool isDoubleByte(int id) {
    return id == 932 || id == 936 || id == 949 || id == 950 || id == 1361;
}

class Converter {
public:
    explicit Converter(const std::string& from) : m_cd(iconv_open("UTF-16LE", from.c_str())) {}
    ~Converter() {
        if (valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return m_cd != iconv_t(-1); }

    // Undecodable bytes become U+FFFD, one each.
    QString convert(const char* bytes, qsizetype size) {
        QString out;
        out.reserve(size);
        char* in = const_cast<char*>(bytes);
        std::size_t inLeft = std::size_t(size);
        std::vector<char16_t> buffer(std::size_t(size) + 4);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* outPtr = reinterpret_cast<char*>(buffer.data());
            std::size_t outLeft = buffer.size() * sizeof(char16_t);
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            const qsizetype produced = qsizetype(buffer.size() - outLeft / sizeof(char16_t));
            out.append(reinterpret_cast<const QChar*>(buffer.data()), produced);
            if (rc == std::size_t(-1) && inLeft > 0 && produced == 0) {
                out.append(QChar(0xFFFD));
                ++in;
                --inLeft;
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

// Under code page 1200 Gnumeric writes ASCII strings in 8 bits and every other string in
// UTF-16LE, with nothing to tell them apart. Text in UTF-16 has high bytes below 0x20 (Latin,
// Cyrillic, Greek) in most characters; 8-bit text has printable bytes there.
bool looksLikeUtf16(const char* bytes, qsizetype size) {
    if (size % 2 != 0) return false;
    qsizetype low = 0;
    for (qsizetype i = 1; i < size; i += 2) {
        if (std::uint8_t(bytes[i]) < 0x20) ++low;
    }
    return 2 * low >= size / 2 && size > 0;
}

}  // namespace

CodePage::CodePage() : CodePage(1251) {}

CodePage::CodePage(int id) : m_id(id), m_iconvName(iconvNameOf(id)) {
    if (id == kUtf16) return;
    if (Converter(m_iconvName).valid()) {
        m_singleByte = !isDoubleByte(id);
        if (m_singleByte) buildTable(m_iconvName.c_str());
        return;
    }
    // A code page iconv does not know: read it as 1251, the code page these workbooks come from.
    m_id = 1251;
    m_iconvName = "CP1251";
    buildTable("CP1251");
}

void CodePage::buildTable(const char* iconvName) {
    Converter converter(iconvName);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString one = converter.valid() ? converter.convert(&byte, 1) : QString();
        m_table[std::size_t(b)] = one.size() == 1 ? char16_t(one[0].unicode()) : u'\uFFFD';
    }
}

QString CodePage::decode(const char* bytes, qsizetype size) const {
    if (m_id == kUtf16 && looksLikeUtf16(bytes, size)) {
        QString out(size / 2, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(bytes, size / 2, out.data());
        return out;
    }
    if (m_id == kUtf16) return QString::fromLatin1(bytes, size);
    if (!m_singleByte) return Converter(m_iconvName).convert(bytes, size);
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < size; ++i) p[i] = QChar(m_table[std::uint8_t(bytes[i])]);
    return out;
}

}  // namespace velista::xls
