// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/catalogue.h"

namespace velista::cli {

// `check --explain`: every bank of the catalogue, whose banks are loaded, with why it takes the
// client or not, as text or one JSON object. Returns the exit status: 0 when some bank
// accepts the client, 1 when none does, kExitChecksFail when a cell makes every check fail.
int WriteExplanation(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                     bool json);

}  // namespace velista::cli
