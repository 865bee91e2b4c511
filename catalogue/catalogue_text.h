// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <memory>

namespace velista {

// A text of the catalogue. The texts a load stores lie side by side in blocks they share (see
// CatalogueTextWriter): one allocation per 64 KiB of texts rather than one per text, and no
// header per text. A copy shares its block and keeps it alive, so a text outlives the table it
// was read from, as a QString does. A block's texts are written once, each before it is handed
// out, and never move.
class CatalogueText {
public:
    CatalogueText() = default;
    // A block of its own, for texts made one at a time.
    CatalogueText(const QString& text) : CatalogueText(QStringView(text)) {}
    explicit CatalogueText(QStringView text);

    QStringView view() const { return {m_data.get(), m_size}; }
    operator QStringView() const { return view(); }
    QString toString() const { return view().toString(); }
    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }

    friend bool operator==(const CatalogueText& a, const CatalogueText& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const CatalogueText& a, const QString& b) { return a.view() == b; }
    friend bool operator==(const CatalogueText& a, QStringView b) { return a.view() == b; }

private:
    friend class CatalogueTextWriter;
    CatalogueText(std::shared_ptr<const char16_t> data, qsizetype size)
        : m_data(std::move(data)), m_size(size) {}

    std::shared_ptr<const char16_t> m_data;  // into a block, sharing its ownership
    qsizetype m_size = 0;
};

// Makes CatalogueTexts in blocks of kBlockChars UTF-16 units, filled in turn. A text longer
// than half a block gets a block of its own size, so no block is less than half used but the
// last.
class CatalogueTextWriter {
public:
    static constexpr qsizetype kBlockChars = 32 * 1024;

    CatalogueText add(QStringView text);

private:
    std::shared_ptr<char16_t[]> m_block;
    qsizetype m_used = 0;
};

}  // namespace velista
