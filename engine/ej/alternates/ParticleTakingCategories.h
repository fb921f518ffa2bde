#pragma once
// The English verb and adjective categories whose Japanese translations take
// their object with a case particle that depends on the translation (を, に,
// から ...): only for these does choosing another translation change the
// particle in front of the word.
#include <array>
#include <string_view>

namespace pennaro {

inline constexpr std::array<std::string_view, 15> kParticleTakingCategories = {
    "VT01",  "VT07",  "VI03",  "VI04",  "VI06",  "VI07VI08", "VI12",  "ADJ01",
    "ADJ02", "ADJ04", "ADJ05", "ADJ06", "ADJ07", "ADJ10",    "ADJ13",
};

}  // namespace pennaro
