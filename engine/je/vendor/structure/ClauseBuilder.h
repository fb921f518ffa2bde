#pragma once
// The clause tree of an analysed sentence, from its chunks and predicate
// analysis, the English each source word was given, and the rule tables.
//
// Each chunk depends on a later one: a noun chunk with の, a determiner, an
// adjective or a clause in attributive form on the next noun; a noun with a
// case particle, an adverb, a time word or a clause in a joining form (て, ば,
// ので ...) on the next predicate; a topic (は) on the last predicate. The
// arguments take their roles from the particle table; a topic is the
// subject unless the clause has one, else it goes back to its role (an
// object, a time); が before a predicate of the ga-object table marks the
// object; に in a passive marks the agent; がある/いる with no topic is
// existence ("there is"). A missing subject stays missing: generation fills
// it as the options say.
#include <vector>

#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/lexicon/WordTranslation.h"
#include "engine/je/vendor/rules/ClauseRules.h"
#include "engine/je/vendor/structure/ClauseTree.h"

namespace pennaro::je {

struct StructureOptions {
    // Technical documents (DOCU_KIND manual): interface words take their
    // technical sense (選択: select, 設定: settings).
    bool technical = false;
    // られる read the other way: passive where the clause reads potential,
    // and potential where it reads passive (an alternative translation).
    bool otherRareruReading = false;
};

Clause BuildClauseTree(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks,
                       const SentenceTransfer& transfer, const ClauseRules& rules,
                       const StructureOptions& options = {});

}  // namespace pennaro::je
