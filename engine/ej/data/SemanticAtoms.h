#pragma once
// Semantic atoms: the names of the semantic categories that semantic slots
// list. An atom code is the position of its name (1 to 630); position 0 holds
// "<<BAD>>" and is never a valid atom.
#include <string_view>

namespace pennaro {

inline constexpr int kSemanticAtomCount = 631;

// The name at a position, or null outside 0 to kSemanticAtomCount - 1.
const char* SemanticAtomName(int code);

// The code of an atom name (exact, case-sensitive), or 0 when it names none.
int SemanticAtomCode(std::string_view name);

}  // namespace pennaro
