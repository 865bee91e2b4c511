#include "sources/workbook/text_sniff.h"

namespace velista {

std::optional<QString> DescribeTextFile(const QByteArray&) { return std::nullopt; }

}  // namespace velista
