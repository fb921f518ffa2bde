#include "engine/ej/morphology/ScratchArea.h"

#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {

ScratchArea::ScratchArea(std::int16_t dictionaryId) : dictionary_(MakeTemporaryDictionary()) {
    dictionary_.SetDictionaryId(dictionaryId);
}

const ScratchArea::Derivation* ScratchArea::FindDerivation(const std::string& headword,
                                                           const void* rule,
                                                           const Entry_EX& source) const {
    auto found = derivations_.find({headword, rule});
    if (found == derivations_.end()) return nullptr;
    for (const Derivation& d : found->second)
        if (d.source.IsSameEntry(source)) return &d;
    return nullptr;
}

void ScratchArea::RememberDerivation(const std::string& headword, const void* rule,
                                     const Entry_EX& source, std::optional<Entry_EX> derived) {
    derivations_[{headword, rule}].push_back({source, std::move(derived)});
}

std::size_t ScratchArea::DerivationCount() const {
    std::size_t count = 0;
    for (const auto& [key, list] : derivations_) count += list.size();
    return count;
}

std::optional<FinePOS_EX> ScratchArea::FindLeaderCopy(const FinePOS_EX& leader) const {
    for (const auto& [original, copy] : leaderCopies_)
        if (original.IsSame(leader)) return copy;
    return std::nullopt;
}

void ScratchArea::RememberLeaderCopy(const FinePOS_EX& leader, const FinePOS_EX& copy) {
    leaderCopies_.emplace_back(leader, copy);
}

void ScratchArea::SetOriginTracking(bool on) {
    if (!on) origins_.reset();
    else if (!origins_) origins_ = std::make_unique<OriginMap>();
}

}  // namespace pennaro
