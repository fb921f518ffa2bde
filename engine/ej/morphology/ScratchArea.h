#pragma once
// The private in-memory dictionary of a rewriting dictionary, in which the
// acceptors build the entries they derive, with what must live as long as
// those entries: the record of derivations already made (so that looking a
// word up again reuses them instead of adding more entries and duplicate
// readings), and the map from derived entries to the entries they were
// made from while the owner of the stack asks for it.
//
// A scratch area grows with the derivations of a job and is never emptied:
// the entries it made may still be held by parse charts, alternatives and
// alignment records. Like its rewriting dictionary it belongs to one thread
// at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class ScratchArea {
public:
    // What one derivation gave: the derived entry, or nothing when the
    // source entry was refused.
    struct Derivation {
        Entry_EX source;
        std::optional<Entry_EX> derived;
        // The source dictionary's change count when it was made.
        std::uint64_t sourceChanges = 0;
    };

    // Derived entry body -> (derived entry, source entry).
    using OriginMap = std::map<const EntryRep_EX*, std::pair<Entry_EX, Entry_EX>>;

    // A new, empty in-memory dictionary whose id is the given one, so that
    // derived entries report the dictionary they come from.
    explicit ScratchArea(std::int16_t dictionaryId);

    const Dictionary_EX& Dictionary() const { return dictionary_; }

    // The derivation of `headword` from `source` by `rule` made earlier, or
    // null. `rule` identifies the rule or template (any stable address);
    // sources are compared with IsSameEntry, since dictionaries may hand out
    // a new body for the same record on every lookup. A derivation made
    // before the source's dictionary last changed is stale: null, so the
    // caller derives again and an edit is seen at the next lookup (the stale
    // entry stays in the scratch dictionary for whoever still holds it).
    const Derivation* FindDerivation(const std::string& headword, const void* rule,
                                     const Entry_EX& source) const;
    // Replaces an earlier derivation of the same source.
    void RememberDerivation(const std::string& headword, const void* rule, const Entry_EX& source,
                            std::optional<Entry_EX> derived);
    std::size_t DerivationCount() const;

    // Copies of CF leaders made for variant entries, by leader fine POS;
    // stale, like derivations, once the leader's dictionary changed.
    std::optional<FinePOS_EX> FindLeaderCopy(const FinePOS_EX& leader) const;
    void RememberLeaderCopy(const FinePOS_EX& leader, const FinePOS_EX& copy);

    // Origin tracking: on while a map exists.
    OriginMap* Origins() { return origins_.get(); }
    void SetOriginTracking(bool on);

private:
    Dictionary_EX dictionary_;
    std::map<std::pair<std::string, const void*>, std::vector<Derivation>> derivations_;
    struct LeaderCopy {
        FinePOS_EX leader, copy;
        std::uint64_t sourceChanges = 0;
    };

    // The change count of the dictionary an entry comes from; 0 for this
    // area's own dictionary, which grows with every derivation.
    std::uint64_t SourceChanges(const Entry_EX& source) const;

    std::vector<LeaderCopy> leaderCopies_;
    std::unique_ptr<OriginMap> origins_;
};

}  // namespace pennaro
