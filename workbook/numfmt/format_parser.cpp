// SPDX-License-Identifier: MIT
#include <QChar>
#include <algorithm>

#include "workbook/numfmt/format_code.h"

namespace velista::numfmt {

namespace {

// Spreadsheet applications stop a format code at 255 characters; a longer one comes from a
// damaged or hostile file, and its rendering could grow without bound, so it shows as General.
constexpr qsizetype kMaxFormatCodeChars = 1024;
// A fraction of seconds beyond milliseconds is not stored by any spreadsheet.
constexpr int kMaxSecondDigits = 3;
// Spreadsheets take up to nine denominator digits; the closest fraction is found from the
// continued fraction, so the count does not bound the work.
constexpr int kMaxDenominatorDigits = 9;

constexpr int kMaxSections = 4;

bool isDateToken(TokenKind kind) {
    switch (kind) {
        case TokenKind::Year:
        case TokenKind::Month:
        case TokenKind::Day:
        case TokenKind::Hour:
        case TokenKind::Minute:
        case TokenKind::Second:
        case TokenKind::SecondFraction:
        case TokenKind::ElapsedHour:
        case TokenKind::ElapsedMinute:
        case TokenKind::ElapsedSecond:
        case TokenKind::AmPm:
        case TokenKind::AP:
        case TokenKind::Era:
        case TokenKind::EraYear:
            return true;
        default:
            return false;
    }
}

// The digits a language writes its numbers in where a [$-LCID] tag asks for native digits
// (its high byte set), by the primary language: zero and decimal separator.
std::optional<std::pair<char16_t, QString>> nativeDigitsOf(unsigned language) {
    switch (language & 0x3FF) {
        case 0x01:  // Arabic
            return std::pair{char16_t(0x0660), QStringLiteral("\u066B")};
        case 0x29:  // Persian
            return std::pair{char16_t(0x06F0), QStringLiteral("\u066B")};
        case 0x39:  // Hindi
        case 0x4E:  // Marathi
        case 0x61:  // Nepali
            return std::pair{char16_t(0x0966), QString()};
        case 0x45:  // Bengali
            return std::pair{char16_t(0x09E6), QString()};
        case 0x1E:  // Thai
            return std::pair{char16_t(0x0E50), QString()};
        default:
            return std::nullopt;
    }
}

// Chinese, Japanese and Korean, whose [DBNum3] writes full-width digits.
bool isEastAsian(unsigned language) {
    const unsigned primary = language & 0x3FF;
    return primary == 0x04 || primary == 0x11 || primary == 0x12;
}

// The kind of the nearest date or time field before `index`; Literal when there is none.
TokenKind previousDateKind(const std::vector<Token>& tokens, size_t index) {
    for (size_t k = index; k-- > 0;) {
        if (isDateToken(tokens[k].kind)) return tokens[k].kind;
    }
    return TokenKind::Literal;
}

bool isDigitToken(TokenKind kind) {
    return kind == TokenKind::IntDigit || kind == TokenKind::FracDigit ||
           kind == TokenKind::ExpDigit || kind == TokenKind::NumDigit ||
           kind == TokenKind::DenDigit;
}

// Languages of [$-LCID] tags whose month and day names the code asks for, by the primary
// language of the LCID: 0x419 and FC19 (Russian with genitive month names) are both Russian.
std::optional<QLocale> localeFromLcid(unsigned lcid) {
    switch (lcid & 0x3FF) {
        case 0x19:
            return QLocale(QLocale::Russian, QLocale::Russia);
        case 0x09:
            return (lcid & 0xFFFF) == 0x0809 ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                             : QLocale(QLocale::English, QLocale::UnitedStates);
        case 0x22:
            return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
        case 0x23:
            return QLocale(QLocale::Belarusian, QLocale::Belarus);
        case 0x3F:
            return QLocale(QLocale::Kazakh, QLocale::Kazakhstan);
        case 0x07:
            return QLocale(QLocale::German, QLocale::Germany);
        case 0x0C:
            return QLocale(QLocale::French, QLocale::France);
        default:
            return std::nullopt;
    }
}

class SectionParser {
public:
    explicit SectionParser(QStringView code) : m_code(code) {}

    bool parse(Section& section);

private:
    // What a token's reader returns when the code is malformed there.
    static constexpr qsizetype kMalformed = -1;

    void addLiteral(QStringView text);
    void addToken(TokenKind kind, char16_t placeholder = 0, int count = 0);
    void addMarked(TokenKind kind, char16_t placeholder, QString text);
    bool lastIsDigit() const { return !m_tokens.empty() && isDigitToken(m_tokens.back().kind); }

    // Each reads the token at `i`, one class of token each, and returns the position after it.
    qsizetype readToken(qsizetype i, Section& section);
    qsizetype readQuoted(qsizetype i);
    qsizetype readBracket(qsizetype i, Section& section);
    bool parseBracket(QStringView content, Section& section);
    qsizetype readDigit(qsizetype i);
    qsizetype readExponent(qsizetype i);
    qsizetype readFractionBar(qsizetype i);
    qsizetype readKeyword(qsizetype i);
    qsizetype readDateFieldOrLiteral(qsizetype i);

    bool finish(Section& section);
    bool finishDate(Section& section);
    void foldDateLiterals(Section& section);
    void markMinutes();
    bool elapsedIsLargestUnit() const;
    void finishNumber(Section& section);

    QStringView m_code;
    std::vector<Token> m_tokens;
    unsigned m_language = 0;  // of the [$-LCID] tag, its low 16 bits
    int m_dbNum = 0;          // [DBNum1] to [DBNum3]
    bool m_afterPoint = false;
    bool m_inExponent = false;
    bool m_afterSlash = false;
    int m_percents = 0;
};

void SectionParser::addLiteral(QStringView text) {
    if (text.isEmpty()) return;
    if (!m_tokens.empty() && m_tokens.back().kind == TokenKind::Literal &&
        m_tokens.back().placeholder == 0) {
        m_tokens.back().text += text;
        return;
    }
    Token t(TokenKind::Literal);
    t.text = text.toString();
    m_tokens.push_back(std::move(t));
}

void SectionParser::addToken(TokenKind kind, char16_t placeholder, int count) {
    Token t(kind);
    t.placeholder = placeholder;
    t.count = count;
    m_tokens.push_back(std::move(t));
}

// A token that keeps the character it was written as, for the renderer to tell apart.
void SectionParser::addMarked(TokenKind kind, char16_t placeholder, QString text) {
    Token t(kind);
    t.placeholder = placeholder;
    t.text = std::move(text);
    m_tokens.push_back(std::move(t));
}

bool SectionParser::parseBracket(QStringView content, Section& section) {
    if (content.isEmpty()) return true;
    const QChar first = content.front();
    if (first == u'$') {
        const QStringView rest = content.mid(1);
        const qsizetype dash = rest.indexOf(u'-');
        addLiteral(dash < 0 ? rest : rest.left(dash));
        if (dash >= 0) {
            const QStringView tag = rest.mid(dash + 1);
            if (tag.compare(u"x-sysdate", Qt::CaseInsensitive) == 0)
                section.system = SystemFormat::LongDate;
            if (tag.compare(u"x-systime", Qt::CaseInsensitive) == 0)
                section.system = SystemFormat::LongTime;
            bool ok = false;
            const unsigned lcid = tag.toUInt(&ok, 16);
            if (ok) {
                m_language = lcid & 0xFFFF;
                // The high byte asks for the language's own digits; 0x1D, as LibreOffice
                // writes [DBNum3], for full-width ones.
                if ((lcid >> 24) == 0x1D && isEastAsian(m_language)) {
                    m_dbNum = 3;
                } else if (lcid >> 24) {
                    if (const auto native = nativeDigitsOf(m_language)) {
                        section.digitZero = native->first;
                        section.digitPoint = native->second;
                    }
                }
                if (auto locale = localeFromLcid(lcid)) section.namesLocale = locale;
                if (lcid == 0xF800) section.system = SystemFormat::LongDate;
                if (lcid == 0xF400) section.system = SystemFormat::LongTime;
            }
        }
        return true;
    }
    if (content.size() == 6 && content.startsWith(u"DBNum", Qt::CaseInsensitive) &&
        content[5] >= u'1' && content[5] <= u'3') {
        m_dbNum = content[5].unicode() - u'0';
        return true;
    }
    const QChar lower = first.toLower();
    if (lower == u'h' || lower == u'm' || lower == u's') {
        bool same = true;
        for (QChar c : content) same = same && c.toLower() == lower;
        if (same) {
            const TokenKind kind = lower == u'h'   ? TokenKind::ElapsedHour
                                   : lower == u'm' ? TokenKind::ElapsedMinute
                                                   : TokenKind::ElapsedSecond;
            addToken(kind, 0, int(content.size()));
            return true;
        }
    }
    if (first == u'<' || first == u'>' || first == u'=') {
        Condition& c = section.condition;
        qsizetype n = 1;
        if (content.startsWith(u"<=")) {
            c.op = ConditionOp::LessEqual, n = 2;
        } else if (content.startsWith(u">=")) {
            c.op = ConditionOp::GreaterEqual, n = 2;
        } else if (content.startsWith(u"<>")) {
            c.op = ConditionOp::NotEqual, n = 2;
        } else if (first == u'<') {
            c.op = ConditionOp::Less;
        } else if (first == u'>') {
            c.op = ConditionOp::Greater;
        } else {
            c.op = ConditionOp::Equal;
        }
        bool ok = false;
        c.limit = QLocale::c().toDouble(content.mid(n).trimmed(), &ok);
        return ok;
    }
    // Colours ([Red], [Color10]) and other display hints do not change the text.
    return true;
}

bool SectionParser::parse(Section& section) {
    for (qsizetype i = 0; i < m_code.size();) {
        i = readToken(i, section);
        if (i == kMalformed) return false;
    }
    return finish(section);
}

qsizetype SectionParser::readToken(qsizetype i, Section& section) {
    const char16_t u = m_code[i].unicode();
    switch (u) {
        case u'"':
            return readQuoted(i);
        case u'\\':
            if (i + 1 < m_code.size()) addLiteral(m_code.mid(i + 1, 1));
            return i + 2;
        case u'_':
            // Room for the next character's width: one blank in plain text.
            addLiteral(u" ");
            return i + 2;
        case u'*':
            // A fill repeats its character to the cell's width; plain text shows none of it.
            return i + 2;
        case u'[':
            return readBracket(i, section);
        case u'0':
        case u'#':
        case u'?':
            return readDigit(i);
        case u',':
            addMarked(TokenKind::Literal, u',', QStringLiteral(","));
            return i + 1;
        case u'%':
            addLiteral(u"%");
            ++m_percents;
            return i + 1;
        case u'@':
            addToken(TokenKind::Text);
            return i + 1;
        default:
            break;
    }
    if (u == u'.' && !m_afterPoint && !m_inExponent && !m_afterSlash) {
        addToken(TokenKind::Point);
        m_afterPoint = true;
        return i + 1;
    }
    if ((u == u'E' || u == u'e') && i + 1 < m_code.size() &&
        (m_code[i + 1] == u'+' || m_code[i + 1] == u'-') && !m_inExponent)
        return readExponent(i);
    if (u == u'/' && lastIsDigit() && !m_afterSlash && !m_inExponent && !m_afterPoint)
        return readFractionBar(i);
    if (const qsizetype next = readKeyword(i); next != i) return next;
    if (u == u'/') {
        // In a date the locale's date separator; marked so the renderer can tell.
        addMarked(TokenKind::Literal, u'/', QStringLiteral("/"));
        return i + 1;
    }
    return readDateFieldOrLiteral(i);
}

qsizetype SectionParser::readQuoted(qsizetype i) {
    const qsizetype close = m_code.indexOf(u'"', i + 1);
    if (close < 0) return kMalformed;
    addLiteral(m_code.mid(i + 1, close - i - 1));
    return close + 1;
}

qsizetype SectionParser::readBracket(qsizetype i, Section& section) {
    const qsizetype close = m_code.indexOf(u']', i + 1);
    if (close < 0) return kMalformed;
    if (!parseBracket(m_code.mid(i + 1, close - i - 1), section)) return kMalformed;
    return close + 1;
}

// 0, # or ?: a digit of whichever part of the number the code has reached.
qsizetype SectionParser::readDigit(qsizetype i) {
    const TokenKind kind = m_inExponent   ? TokenKind::ExpDigit
                           : m_afterSlash ? TokenKind::DenDigit
                           : m_afterPoint ? TokenKind::FracDigit
                                          : TokenKind::IntDigit;
    addToken(kind, m_code[i].unicode());
    return i + 1;
}

// E+ or E-, its sign kept as the token's text.
qsizetype SectionParser::readExponent(qsizetype i) {
    addMarked(TokenKind::ExpMark, m_code[i].unicode(), m_code.mid(i + 1, 1).toString());
    m_inExponent = true;
    return i + 2;
}

// A fraction's bar after its numerator's digits, and the denominator when the code fixes it.
qsizetype SectionParser::readFractionBar(qsizetype i) {
    addToken(TokenKind::Slash);
    m_afterSlash = true;
    const qsizetype n = m_code.size();
    ++i;
    if (i < n && m_code[i] >= u'1' && m_code[i] <= u'9') {
        int value = 0;
        int digits = 0;
        while (i < n && m_code[i].isDigit() && m_code[i].unicode() < 128) {
            if (++digits <= kMaxDenominatorDigits)
                value = value * 10 + (m_code[i].unicode() - u'0');
            ++i;
        }
        if (digits > kMaxDenominatorDigits) return kMalformed;
        addToken(TokenKind::DenFixed, 0, value);
    }
    return i;
}

// General, AM/PM or A/P in any case; `i` itself when none starts there.
qsizetype SectionParser::readKeyword(qsizetype i) {
    if (m_code.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
        addToken(TokenKind::General);
        return i + 7;
    }
    if (m_code.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
        addToken(TokenKind::AmPm);
        return i + 5;
    }
    if (m_code.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
        Token t(TokenKind::AP);
        t.text = QString(m_code[i]) + m_code[i + 2];
        m_tokens.push_back(std::move(t));
        return i + 3;
    }
    return i;
}

// A run of y, m, d, h or s in any case is a date or time field; any other character is shown.
qsizetype SectionParser::readDateFieldOrLiteral(qsizetype i) {
    const char16_t lower = m_code[i].toLower().unicode();
    TokenKind kind;
    switch (lower) {
        case u'y':
            kind = TokenKind::Year;
            break;
        case u'm':
            kind = TokenKind::Month;
            break;
        case u'd':
            kind = TokenKind::Day;
            break;
        case u'h':
            kind = TokenKind::Hour;
            break;
        case u's':
            kind = TokenKind::Second;
            break;
        case u'g':
        case u'e':
            // The Japanese calendar's era and its year, under a Japanese locale tag only;
            // elsewhere the letters are shown as written.
            if ((m_language & 0x3FF) == 0x11) {
                kind = lower == u'g' ? TokenKind::Era : TokenKind::EraYear;
                break;
            }
            addLiteral(m_code.mid(i, 1));
            return i + 1;
        default:
            addLiteral(m_code.mid(i, 1));
            return i + 1;
    }
    // Longer runs than a field has start a new field: ddddd is dddd then d.
    const qsizetype n = m_code.size();
    const qsizetype longest = lower == u'd' ? 4 : lower == u'm' ? 5 : n;
    qsizetype j = i;
    while (j < n && j - i < longest && m_code[j].toLower().unicode() == lower) ++j;
    addToken(kind, 0, int(j - i));
    return j;
}

// The section's kind from its tokens: a date when it holds a date or time field, text when it
// holds @, else a number.
bool SectionParser::finish(Section& section) {
    if (m_dbNum == 3 && isEastAsian(m_language)) {
        section.digitZero = 0xFF10;
        section.digitPoint = QStringLiteral("\uFF0E");
    }
    if (m_dbNum == 1 || m_dbNum == 2) {
        const bool formal = m_dbNum == 2;
        switch (m_language & 0x3FF) {
            case 0x11:
                section.numerals = formal ? NumeralKind::JapaneseFormal : NumeralKind::Japanese;
                break;
            case 0x04:
                section.numerals = formal ? NumeralKind::ChineseFormal : NumeralKind::Chinese;
                break;
            case 0x12:
                // Korean's formal numerals are not written: its digits stay ASCII.
                if (!formal) section.numerals = NumeralKind::Korean;
                break;
            default:
                break;
        }
    }
    bool hasDate = false;
    bool hasText = false;
    for (const Token& t : m_tokens) {
        hasDate = hasDate || isDateToken(t.kind);
        hasText = hasText || t.kind == TokenKind::Text;
    }
    if (hasDate) {
        section.kind = SectionKind::Date;
        if (!finishDate(section)) return false;
    } else if (hasText) {
        section.kind = SectionKind::Text;
        for (Token& t : m_tokens) {
            if (isDigitToken(t.kind) || t.kind == TokenKind::Point) {
                t.text = t.kind == TokenKind::Point ? QStringLiteral(".") : QString(t.placeholder);
                t.kind = TokenKind::Literal;
            }
        }
    } else {
        section.kind = SectionKind::Number;
        finishNumber(section);
    }
    section.tokens = std::move(m_tokens);
    return true;
}

bool SectionParser::finishDate(Section& section) {
    foldDateLiterals(section);
    markMinutes();
    if (!elapsedIsLargestUnit()) return false;
    for (Token& t : m_tokens) {
        if (t.kind == TokenKind::Day && t.count <= 2) section.genitiveMonths = true;
        if (t.kind == TokenKind::AmPm || t.kind == TokenKind::AP) section.hasAmPm = true;
        if (t.kind == TokenKind::ElapsedHour || t.kind == TokenKind::ElapsedMinute ||
            t.kind == TokenKind::ElapsedSecond)
            section.hasElapsed = true;
    }
    return true;
}

// In a date the number's tokens are shown as written, but for ss.000, the fraction of a second.
void SectionParser::foldDateLiterals(Section& section) {
    std::vector<Token> out;
    out.reserve(m_tokens.size());
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        Token& t = m_tokens[i];
        if (t.kind == TokenKind::Point) {
            size_t j = i + 1;
            while (j < m_tokens.size() && m_tokens[j].kind == TokenKind::FracDigit &&
                   m_tokens[j].placeholder == u'0')
                ++j;
            const TokenKind previous = previousDateKind(m_tokens, i);
            const bool afterSeconds =
                previous == TokenKind::Second || previous == TokenKind::ElapsedSecond;
            if (afterSeconds && j > i + 1) {
                Token f(TokenKind::SecondFraction);
                f.count = std::min(int(j - i - 1), kMaxSecondDigits);
                section.secondDigits = std::max(section.secondDigits, f.count);
                out.push_back(std::move(f));
                i = j - 1;
                continue;
            }
            t.kind = TokenKind::Literal;
            t.text = QStringLiteral(".");
        } else if (isDigitToken(t.kind)) {
            t.text = QString(t.placeholder);
            t.kind = TokenKind::Literal;
        } else if (t.kind == TokenKind::Slash) {
            t.kind = TokenKind::Literal;
            t.text = QStringLiteral("/");
        } else if (t.kind == TokenKind::DenFixed) {
            t.kind = TokenKind::Literal;
            t.text = QString::number(t.count);
        } else if (t.kind == TokenKind::ExpMark) {
            t.kind = TokenKind::Literal;
            t.text = QString(QChar(t.placeholder)) + t.text;
        }
        if (t.kind == TokenKind::Literal && t.placeholder != u'/') t.placeholder = 0;
        out.push_back(std::move(t));
    }
    m_tokens = std::move(out);
}

// m and mm stand for minutes right after hours or right before seconds.
void SectionParser::markMinutes() {
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        Token& t = m_tokens[i];
        if (t.kind != TokenKind::Month || t.count > 2) continue;
        const TokenKind previous = previousDateKind(m_tokens, i);
        TokenKind next = TokenKind::Literal;
        for (size_t k = i + 1; k < m_tokens.size(); ++k) {
            if (isDateToken(m_tokens[k].kind)) {
                next = m_tokens[k].kind;
                break;
            }
        }
        if (previous == TokenKind::Hour || previous == TokenKind::ElapsedHour ||
            next == TokenKind::Second || next == TokenKind::ElapsedSecond)
            t.kind = TokenKind::Minute;
    }
}

// An elapsed field counts the whole duration, so it must be the largest time unit shown:
// spreadsheets reject HH[M] or mm:[ss].
bool SectionParser::elapsedIsLargestUnit() const {
    int largestUnit = 0;  // 3 hours, 2 minutes, 1 seconds
    for (const Token& t : m_tokens) {
        int unit = 0;
        bool elapsed = false;
        switch (t.kind) {
            case TokenKind::Hour:
                unit = 3;
                break;
            case TokenKind::Minute:
                unit = 2;
                break;
            case TokenKind::Second:
                unit = 1;
                break;
            case TokenKind::ElapsedHour:
                unit = 3, elapsed = true;
                break;
            case TokenKind::ElapsedMinute:
                unit = 2, elapsed = true;
                break;
            case TokenKind::ElapsedSecond:
                unit = 1, elapsed = true;
                break;
            default:
                break;
        }
        if (elapsed && largestUnit >= unit) return false;
        largestUnit = std::max(largestUnit, unit);
    }
    return true;
}

void SectionParser::finishNumber(Section& section) {
    // Commas: between integer digits they group thousands; right after the digits each one
    // divides by a thousand; anywhere else they are shown.
    auto isComma = [](const Token& t) {
        return t.kind == TokenKind::Literal && t.placeholder == u',';
    };
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        if (!isComma(m_tokens[i])) continue;
        size_t before = i;
        while (before > 0 && isComma(m_tokens[before - 1])) --before;
        size_t after = i + 1;
        while (after < m_tokens.size() && isComma(m_tokens[after])) ++after;
        const TokenKind previous = before > 0 ? m_tokens[before - 1].kind : TokenKind::Literal;
        const TokenKind next = after < m_tokens.size() ? m_tokens[after].kind : TokenKind::Literal;
        if (previous == TokenKind::IntDigit && next == TokenKind::IntDigit) {
            section.grouping = true;
            m_tokens[i].text.clear();
        } else if (previous == TokenKind::IntDigit || previous == TokenKind::FracDigit) {
            section.scale -= 3;
            m_tokens[i].text.clear();
        }
    }
    for (Token& t : m_tokens) {
        if (isComma(t)) t.placeholder = 0;
    }
    // One hundredfold however many percent signs the code shows, as LibreOffice renders it.
    if (m_percents > 0) section.scale += 2;

    // A fraction's numerator is the run of digits right before the bar.
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i].kind != TokenKind::Slash) continue;
        section.fraction = true;
        for (size_t k = i; k-- > 0 && m_tokens[k].kind == TokenKind::IntDigit;)
            m_tokens[k].kind = TokenKind::NumDigit;
        break;
    }
    std::vector<Token> out;
    out.reserve(m_tokens.size());
    for (Token& t : m_tokens) {
        switch (t.kind) {
            case TokenKind::IntDigit:
                ++section.intDigits;
                break;
            case TokenKind::FracDigit:
                ++section.fracDigits;
                break;
            case TokenKind::ExpDigit:
                ++section.expDigits;
                break;
            case TokenKind::NumDigit:
                ++section.numDigits;
                break;
            case TokenKind::DenDigit:
                ++section.denDigits;
                break;
            case TokenKind::DenFixed:
                section.fixedDenominator = t.count;
                break;
            case TokenKind::ExpMark:
                section.scientific = true;
                break;
            default:
                break;
        }
        if (t.kind == TokenKind::Literal && t.text.isEmpty()) continue;
        out.push_back(std::move(t));
    }
    m_tokens = std::move(out);
    if (section.fraction) {
        section.denDigits = std::min(section.denDigits, kMaxDenominatorDigits);
        if (section.fixedDenominator == 0 && section.denDigits == 0) section.denDigits = 1;
    }
}

// Splits at the semicolons that stand outside quotes, escapes and brackets.
bool splitSections(QStringView code, std::vector<QStringView>& sections) {
    qsizetype start = 0;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            if (close < 0) return false;
            i = close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0) return false;
            i = close;
        } else if (c == u';') {
            sections.push_back(code.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(code.mid(start));
    return int(sections.size()) <= kMaxSections;
}

}  // namespace

bool Condition::matches(double value) const {
    switch (op) {
        case ConditionOp::None:
            return true;
        case ConditionOp::Less:
            return value < limit;
        case ConditionOp::LessEqual:
            return value <= limit;
        case ConditionOp::Greater:
            return value > limit;
        case ConditionOp::GreaterEqual:
            return value >= limit;
        case ConditionOp::Equal:
            return value == limit;
        case ConditionOp::NotEqual:
            return value != limit;
    }
    return true;
}

std::optional<NumberFormat::Impl> ParseFormatCode(QStringView code) {
    if (code.size() > kMaxFormatCodeChars) return std::nullopt;
    NumberFormat::Impl impl;
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0) {
        impl.general = true;
        return impl;
    }
    std::vector<QStringView> parts;
    if (!splitSections(code, parts)) return std::nullopt;
    for (size_t i = 0; i < parts.size(); ++i) {
        Section section;
        if (!SectionParser(parts[i]).parse(section)) return std::nullopt;
        const bool textSlot = i == 3;
        if (section.kind == SectionKind::Text || textSlot) {
            if (!impl.textSection) {
                section.kind = SectionKind::Text;
                impl.textSection = std::move(section);
            }
            continue;
        }
        if (impl.numberSections.size() < 3) impl.numberSections.push_back(std::move(section));
    }
    return impl;
}

}  // namespace velista::numfmt
