#include "engine/ej/core/EffortBudget.h"

#include "engine/ej/features/HitLimitException.h"

namespace pennaro {

void EffortBudget::Spend(std::uint64_t& counter, std::uint64_t count, std::uint64_t limit) {
    // The counter stops at the limit, so that it reads as spent once exhausted.
    if (count > limit - counter) {
        counter = limit;
        ++overruns_;
        throw HitLimitException("the sentence's effort budget is spent");
    }
    counter += count;
}

bool EffortBudget::TrySpendLookupBytes(std::uint64_t count) {
    if (count > limits_.lookupBytes - lookupBytes_) {
        lookupBytes_ = limits_.lookupBytes;
        lookupNarrowed_ = true;
        return false;
    }
    lookupBytes_ += count;
    return true;
}

}  // namespace pennaro
