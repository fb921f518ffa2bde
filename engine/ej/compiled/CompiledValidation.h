#pragma once
// Checks the whole structure of a compiled dictionary once, when it is
// opened, so that no later read can leave the file or loop: the entry list,
// the key index, every entry, fine-part-of-speech and paraphrase record
// reachable from them, every text and its terminator, every block, list and
// chain. The work is linear in the file size. Key order is not checked: keys
// out of order make lookups find less, never fail.
#include "engine/ej/compiled/CompiledFormat.h"
#include "engine/ej/compiled/CompiledView.h"

namespace pennaro {

// Throws CorruptDictionary naming the first fault found.
void ValidateCompiledDictionary(const CompiledView& view, const CompiledLayout& layout,
                                const CompiledHeader& header);

}  // namespace pennaro
