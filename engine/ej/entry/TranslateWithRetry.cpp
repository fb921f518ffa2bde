#include "engine/ej/entry/TranslateWithRetry.h"

#include "engine/ej/core/TranslatorOptions.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {
namespace {

bool Attempt(const std::function<bool()>& attempt) {
    try {
        return attempt();
    } catch (const HitLimitException&) {
        return false;
    } catch (...) {
        // Allocation failures and anything else leave this sentence untranslated.
        return false;
    }
}

}  // namespace

bool TranslateWithRetry(TranslatorOptions& options, const std::function<bool()>& attempt) {
    const std::uint8_t fallback = options.fallbackAllowed;
    const bool retry = options.searchLevel == 0;
    if (retry && fallback) options.fallbackAllowed = 0;
    bool translated = Attempt(attempt);
    options.fallbackAllowed = fallback;
    if (translated || !retry) return translated;
    options.searchLevel = kRetryEffortLimit;
    translated = Attempt(attempt);
    options.searchLevel = 0;
    return translated;
}

}  // namespace pennaro
