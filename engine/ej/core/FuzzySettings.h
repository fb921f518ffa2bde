#pragma once
// The core's process-wide settings of fuzzy matching (matching words and
// entries that differ a little from the text). Written by every chain before
// each token pull; read and written only under LinguisticCoreLock.
#include <cstdint>

namespace pennaro {

struct FuzzySettings {
    bool enabled = true;
    // Entries of any formality may match.
    bool anyFormality = false;
    // The least similarity a match needs, in percent.
    std::int32_t threshold = 85;
    std::int32_t mode = 4;

    friend bool operator==(const FuzzySettings&, const FuzzySettings&) = default;
};

// The process's settings; hold LinguisticCoreLock while using them.
FuzzySettings& ProcessFuzzySettings();

}  // namespace pennaro
