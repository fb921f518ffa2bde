/*
 * Builds the process's one settings object on first call, with its defaults.
 */
#include "engine/ej/core/FuzzySettings.h"

namespace pennaro {

FuzzySettings& ProcessFuzzySettings() {
    static FuzzySettings settings;
    return settings;
}

}  // namespace pennaro
