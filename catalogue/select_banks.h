// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <optional>
#include <vector>

#include "catalogue/catalogue.h"

namespace velista {

// The certificate test: a bank that needs the 2-NDFL certificate takes only a client who holds it.
constexpr bool CertificatePasses(bool needsNdfl, bool hasNdfl) {
    return !needsNdfl || hasNdfl;
}

// Bank indexes in ascending order, each once; nullopt when the check fails. A failure carries
// no text and is never a partial result.
using BankSelection = std::optional<std::vector<int>>;

// The banks whose age limits, region list and certificate rule all accept the client.
// Every element of every bank's RegionIds is tested against Regions at every check, so one bad
// element anywhere fails every check. Numbers are read in `locale`, each once while the
// catalogue's tables stay as they are (catalogue.prepared).
BankSelection SelectBanks(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                          const QLocale& locale = QLocale());

}  // namespace velista
