#pragma once
// The tables generated at build time from SemanticLabels.txt and the semantic
// hierarchy (tools/ejsemancestors).
#include <cstdint>
#include <span>

namespace pennaro {

struct SemanticLabelRow {
    const char* name;
    std::uint16_t code;
};

// A code's ancestors: `count` codes of SemanticAncestorList() from `first`,
// ascending, the code itself and the root included.
struct SemanticAncestorRow {
    std::uint16_t code;
    std::uint16_t first;
    std::uint16_t count;
};

// In the order of SemanticLabels.txt (name order).
std::span<const SemanticLabelRow> SemanticLabelRows();
std::span<const std::uint16_t> SemanticAncestorList();
// Ascending by code; only codes the hierarchy names.
std::span<const SemanticAncestorRow> SemanticAncestorRows();

}  // namespace pennaro
