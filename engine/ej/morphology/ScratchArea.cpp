/*
 * Keeps the entries that acceptors derive, and the records that let later lookups reuse them. An
 * acceptor asks for an earlier derivation first and, on null, builds the entry in the area's
 * dictionary and remembers it. Each record carries the source dictionary's change count, which is
 * compared again at every find.
 */
#include "engine/ej/morphology/ScratchArea.h"

#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {

ScratchArea::ScratchArea(std::int16_t dictionaryId) : dictionary_(MakeTemporaryDictionary()) {
    dictionary_.SetDictionaryId(dictionaryId);
}

// With a constant 0, records whose source is itself a scratch entry do not go stale when more
// entries are added.
std::uint64_t ScratchArea::SourceChanges(const Entry_EX& source) const {
    const Dictionary_EX dictionary = source.GetDictionary();
    if (!dictionary.Body() || dictionary.Body() == dictionary_.Body()) return 0;
    return dictionary.GetChangeCount();
}

// Null means that the caller must derive; a record without a derived entry means a remembered
// refusal. The pointer leads into a vector, so it must be used before the next RememberDerivation.
const ScratchArea::Derivation* ScratchArea::FindDerivation(const std::string& headword,
                                                           const void* rule,
                                                           const Entry_EX& source) const {
    auto found = derivations_.find({headword, rule});
    if (found == derivations_.end()) return nullptr;
    for (const Derivation& d : found->second)
        if (d.source.IsSameEntry(source)) return d.sourceChanges == SourceChanges(source) ? &d : nullptr;
    return nullptr;
}

void ScratchArea::RememberDerivation(const std::string& headword, const void* rule,
                                     const Entry_EX& source, std::optional<Entry_EX> derived) {
    Derivation made{source, std::move(derived), SourceChanges(source)};
    auto& list = derivations_[{headword, rule}];
    for (Derivation& d : list)
        if (d.source.IsSameEntry(source)) {
            d = std::move(made);
            return;
        }
    list.push_back(std::move(made));
}

std::size_t ScratchArea::DerivationCount() const {
    std::size_t count = 0;
    for (const auto& [key, list] : derivations_) count += list.size();
    return count;
}

std::optional<FinePOS_EX> ScratchArea::FindLeaderCopy(const FinePOS_EX& leader) const {
    for (const LeaderCopy& c : leaderCopies_)
        if (c.leader.IsSame(leader))
            return c.sourceChanges == SourceChanges(leader.GetEntry()) ? std::optional(c.copy) : std::nullopt;
    return std::nullopt;
}

void ScratchArea::RememberLeaderCopy(const FinePOS_EX& leader, const FinePOS_EX& copy) {
    LeaderCopy made{leader, copy, SourceChanges(leader.GetEntry())};
    for (LeaderCopy& c : leaderCopies_)
        if (c.leader.IsSame(leader)) {
            c = std::move(made);
            return;
        }
    leaderCopies_.push_back(std::move(made));
}

void ScratchArea::SetOriginTracking(bool on) {
    // Switching off drops the records made so far; switching on twice keeps them.
    if (!on) origins_.reset();
    else if (!origins_) origins_ = std::make_unique<OriginMap>();
}

}  // namespace pennaro
