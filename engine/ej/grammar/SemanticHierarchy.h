#pragma once
// The semantic hierarchy over the atoms: is-a links from a code to its more
// general codes, turned into the scorer's code rows, ancestor lists (each
// code with itself and every code above it, sorted by code, weighted by the
// ancestor's depth) and depth table.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ej/grammar/GrammarTables.h"

namespace pennaro {

class SemanticHierarchy {
public:
    explicit SemanticHierarchy(size_t codeCount) : parents_(codeCount), generic_(codeCount) {}
    // Returns false when the link would close a cycle (the link is not added).
    bool AddIsA(uint16_t child, uint16_t parent);
    void MarkGeneric(uint16_t code) { generic_[code] = true; }
    // Fills the code rows, ancestors and depths of the table data.
    void Build(GrammarTableData& data) const;

private:
    bool Reaches(uint16_t from, uint16_t to) const;
    std::vector<std::set<uint16_t>> parents_;
    std::vector<bool> generic_;
};

}  // namespace pennaro
