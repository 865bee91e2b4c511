// SPDX-License-Identifier: MIT
#include "workbook/numfmt/number_format.h"

#include "workbook/numfmt/format_code.h"

namespace velista::numfmt {

NumberFormat::NumberFormat(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
NumberFormat::NumberFormat(const NumberFormat&) = default;
NumberFormat::NumberFormat(NumberFormat&&) noexcept = default;
NumberFormat& NumberFormat::operator=(const NumberFormat&) = default;
NumberFormat& NumberFormat::operator=(NumberFormat&&) noexcept = default;
NumberFormat::~NumberFormat() = default;

NumberFormat NumberFormat::parse(QStringView code) {
    std::optional<Impl> impl = ParseFormatCode(code);
    if (!impl) return general();
    return NumberFormat(std::make_shared<const Impl>(std::move(*impl)));
}

NumberFormat NumberFormat::parse(QStringView code, const QLocale& names) {
    std::optional<Impl> impl = ParseFormatCode(code);
    if (!impl) return general();
    for (Section& section : impl->numberSections) {
        if (!section.namesLocale) section.namesLocale = names;
    }
    return NumberFormat(std::make_shared<const Impl>(std::move(*impl)));
}

NumberFormat NumberFormat::general() {
    static const std::shared_ptr<const Impl> kGeneral = [] {
        auto impl = std::make_shared<Impl>();
        impl->general = true;
        return impl;
    }();
    return NumberFormat(kGeneral);
}

bool NumberFormat::isGeneral() const {
    return m_impl->general;
}

bool NumberFormat::isDateTime() const {
    return !m_impl->numberSections.empty() &&
           m_impl->numberSections.front().kind == SectionKind::Date;
}

bool NumberFormat::isText() const {
    return !m_impl->general && m_impl->numberSections.empty() && m_impl->textSection;
}

bool NumberFormat::hasTextSection() const {
    return !m_impl->general && m_impl->textSection;
}

QString NumberFormat::format(double value, const RenderContext& context) const {
    return RenderNumber(*m_impl, value, context);
}

QString NumberFormat::formatText(const QString& text, const RenderContext& context) const {
    return RenderText(*m_impl, text, context);
}
QString NumberFormat::formatText(QString&& text, const RenderContext& context) const {
    if (!m_impl->textSection) return std::move(text);
    return RenderText(*m_impl, text, context);
}

}  // namespace velista::numfmt
