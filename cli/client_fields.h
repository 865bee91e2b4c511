// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>
#include <optional>

namespace velista::cli {

// An age as check, --explain and --batch all read it: a whole decimal number, blanks around it
// and one sign before it allowed (" 35 ", "+35", "-1"); nullopt for anything else ("35.0",
// "3 5", "", digits of other scripts). A number past int is clamped, as it picks nothing.
std::optional<int> AgeNumber(QStringView field);

// The ages the window offers: 1 to 150.
inline constexpr int kMinAge = 1;
inline constexpr int kMaxAge = 150;

// An AgeNumber within kMinAge to kMaxAge.
std::optional<int> ParseAge(QStringView field);

}  // namespace velista::cli
