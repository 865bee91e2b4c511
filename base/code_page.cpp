// SPDX-License-Identifier: MIT
#include "base/code_page.h"

#include <iconv.h>
#include <QtEndian>

#include <vector>

namespace velista {
namespace {

// The glibc converter of each code page [MS-XLS] 2.4.52 lists; the Windows and DOS pages are
// CPnnnn under their own number. Pages without a glibc converter (720, 10006, 10081) are absent.
std::string iconvNameOf(int id) {
    switch (id) {
        case 367:
            return "ASCII";
        case 1361:
            return "JOHAB";
        case 32769:
            return "CP1252";
        case 10000:
        case 32768:
            return "MACINTOSH";
        case 10007:
            return "MAC-CYRILLIC";
        case 10017:
            return "MACUKRAINIAN";
        case 10029:
            return "MAC-CENTRALEUROPE";
        case 10079:
            return "MAC-IS";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        default:
            return id > 0 && id < 10000 ? "CP" + std::to_string(id) : std::string();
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

    // One byte alone, as a single-byte page's table entry: the converter is flushed after it,
    // since glibc's CP1258 holds back a letter that a combining mark may follow. A byte the
    // page does not define, or one that needs more than one UTF-16 unit, gives U+FFFD.
    char16_t convertOne(char byte) {
        char16_t out[4];
        char* in = &byte;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0)
            return u'\uFFFD';
        if (iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == std::size_t(-1)) return u'\uFFFD';
        const std::size_t produced = (sizeof out - outLeft) / sizeof(char16_t);
        return produced == 1 ? out[0] : u'\uFFFD';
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

CodePage::CodePage() : CodePage(1251, "CP1251") {
    buildTable();
}

CodePage::CodePage(int id, std::string iconvName) : m_id(id), m_iconvName(std::move(iconvName)) {}

std::optional<CodePage> CodePage::find(int id) {
    if (id == kUtf16) return CodePage(id, {});
    CodePage page(id, iconvNameOf(id));
    if (page.m_iconvName.empty() || !Converter(page.m_iconvName).valid()) return std::nullopt;
    page.m_singleByte = !isDoubleByte(id);
    if (page.m_singleByte && !page.buildTable()) return std::nullopt;
    return page;
}

// False when the converter is not a single-byte one after all (a multi-byte page under a
// number we do not list as double-byte): it would turn most bytes into U+FFFD.
bool CodePage::buildTable() {
    Converter converter(m_iconvName);
    if (!converter.valid()) return false;
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        m_table[std::size_t(b)] = converter.convertOne(char(b));
        if (b < 0x80 && m_table[std::size_t(b)] == u'\uFFFD') ++undefined;
    }
    return undefined < 0x40;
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

}  // namespace velista
