#include "sources/workbook/numfmt/number_format.h"

namespace velista::numfmt {

// Placeholder until the renderer lands: every format renders as a plain number.
struct NumberFormat::Impl {};

NumberFormat::NumberFormat(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
NumberFormat::NumberFormat(const NumberFormat&) = default;
NumberFormat::NumberFormat(NumberFormat&&) noexcept = default;
NumberFormat& NumberFormat::operator=(const NumberFormat&) = default;
NumberFormat& NumberFormat::operator=(NumberFormat&&) noexcept = default;
NumberFormat::~NumberFormat() = default;

NumberFormat NumberFormat::parse(QStringView) { return general(); }
NumberFormat NumberFormat::general() { return NumberFormat(std::make_shared<const Impl>()); }
bool NumberFormat::isGeneral() const { return true; }
bool NumberFormat::isDateTime() const { return false; }

QString NumberFormat::format(double value, const RenderContext&) const {
    return QString::number(value, 'g', 10);
}

QString NumberFormat::formatText(const QString& text, const RenderContext&) const { return text; }

QString BuiltinFormatCode(int id, const QLocale&) {
    return id == 0 ? QStringLiteral("General") : QString();
}

QString FormatBoolean(bool value, const QLocale& locale) {
    if (locale.language() == QLocale::Russian)
        return value ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

}  // namespace velista::numfmt
