/*
 * Derives from a parsed lexicon the entry order and the groups of fine parts of speech. Both work
 * with indexes into the source, which is left unmodified, so a result holds only while the entries
 * stay in place. The grouping relies on the sorted order for its leaders as well as its members.
 */
#include "engine/ej/lexsource/LexiconSource.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "engine/ej/strings/NarrowCompare.h"

namespace pennaro {

std::vector<std::size_t> SortedEntryOrder(const LexiconSource& source) {
    std::vector<std::size_t> order(source.entries.size());
    std::iota(order.begin(), order.end(), 0);
    // The comparison ignores ASCII case, so headwords such as "May" and "may" count as equal and
    // stay in the order written; an unstable sort could swap them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string& x = source.entries[a].headword;
        const std::string& y = source.entries[b].headword;
        return CompareRangesIgnoringAsciiCase(x.data(), x.data() + x.size(), y.data(),
                                              y.data() + y.size()) < 0;
    });
    return order;
}

std::vector<std::pair<SourceFinePOSRef, std::vector<SourceFinePOSRef>>> SourceGroups(
    const LexiconSource& source) {
    // Labels are gathered first because a member may come before its leader. If a label is
    // repeated, emplace keeps the first one written.
    std::map<std::string, SourceFinePOSRef> labels;
    for (std::size_t e = 0; e < source.entries.size(); ++e)
        for (std::size_t k = 0; k < source.entries[e].finePOSes.size(); ++k)
            if (!source.entries[e].finePOSes[k].label.empty())
                labels.emplace(source.entries[e].finePOSes[k].label, SourceFinePOSRef{e, k});
    std::map<SourceFinePOSRef, std::vector<SourceFinePOSRef>> members;
    std::vector<SourceFinePOSRef> leaders;
    for (std::size_t e : SortedEntryOrder(source)) {
        for (std::size_t k = 0; k < source.entries[e].finePOSes.size(); ++k) {
            const SourceFinePOS& fp = source.entries[e].finePOSes[k];
            if (fp.leader.empty()) {
                leaders.push_back({e, k});
                continue;
            }
            auto found = labels.find(fp.leader);
            // A leader label that is not found leaves the fine part of speech out of every group.
            if (found != labels.end()) members[found->second].push_back({e, k});
        }
    }
    std::vector<std::pair<SourceFinePOSRef, std::vector<SourceFinePOSRef>>> groups;
    // Indexing creates an empty list for a leader without members, so each leader still gets a
    // group.
    for (const SourceFinePOSRef& leader : leaders) groups.emplace_back(leader, members[leader]);
    return groups;
}

bool SourceSlotsEmpty(const SemanticSlots& slots) {
    for (const SemanticSlot& slot : slots)
        if ((slot.flags & 7) != 0 || slot.atoms[0] != 0 || slot.names[0][0] != 0) return false;
    return true;
}

}  // namespace pennaro
