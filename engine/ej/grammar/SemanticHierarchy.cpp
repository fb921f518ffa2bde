/*
 * Collects is-a links, refusing one that would close a cycle, and then writes the graph out as
 * flat tables. Build() depends on that refusal, since its depth recursion would never end on a
 * cycle. Codes index the vectors directly and must be below the constructor's count.
 */
#include "engine/ej/grammar/SemanticHierarchy.h"

#include <functional>

namespace pennaro {

bool SemanticHierarchy::Reaches(uint16_t from, uint16_t to) const {
    std::vector<bool> seen(parents_.size());
    std::vector<uint16_t> stack{from};
    while (!stack.empty()) {
        uint16_t c = stack.back();
        stack.pop_back();
        if (c == to) return true;
        if (seen[c]) continue;
        seen[c] = true;
        for (uint16_t p : parents_[c]) stack.push_back(p);
    }
    return false;
}

bool SemanticHierarchy::AddIsA(uint16_t child, uint16_t parent) {
    // A path from the parent up to the child means the new link would close a loop. A link given
    // twice is accepted and stored once.
    if (child == parent || Reaches(parent, child)) return false;
    parents_[child].insert(parent);
    return true;
}

void SemanticHierarchy::Build(GrammarTableData& data) const {
    const size_t n = parents_.size();
    // Depth: 0 for a code without parents, else one more than its deepest parent.
    std::vector<int> depth(n, -1);
    std::function<int(uint16_t)> depthOf = [&](uint16_t c) {
        if (depth[c] >= 0) return depth[c];
        int d = 0;
        for (uint16_t p : parents_[c]) d = std::max(d, depthOf(p) + 1);
        return depth[c] = d;
    };
    data.semanticCodes.assign(n, {});
    data.ancestors.clear();
    data.depths.assign(n, 0);
    // The depths have to be complete before the next loop, which copies them into the ancestor
    // weights. Row 0 keeps its empty run.
    for (size_t c = 0; c < n; ++c) data.depths[c] = uint16_t(depthOf(uint16_t(c)));
    for (size_t c = 1; c < n; ++c) {
        std::set<uint16_t> above{uint16_t(c)};
        std::vector<uint16_t> stack(parents_[c].begin(), parents_[c].end());
        while (!stack.empty()) {
            uint16_t p = stack.back();
            stack.pop_back();
            if (!above.insert(p).second) continue;
            stack.insert(stack.end(), parents_[p].begin(), parents_[p].end());
        }
        SemanticCodeRow& row = data.semanticCodes[c];
        row.depthIndex = uint16_t(c);
        row.firstAncestor = uint16_t(data.ancestors.size());
        row.ancestorCount = uint16_t(above.size());
        row.flags = generic_[c] ? kSemanticGeneric : 0;
        for (uint16_t a : above) data.ancestors.push_back({a, kRelationIsA, float(data.depths[a])});
    }
}

}  // namespace pennaro
