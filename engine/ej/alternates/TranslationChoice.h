#pragma once
// One translation of one English word: a fine part of speech and one of its
// paraphrases, both of the same entry. Copies share the entry body as the
// handles do.
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

struct TranslationChoice {
    FinePOS_EX finePOS;
    Paraphrase_EX paraphrase;

    // A choice names a translation only when both handles are set.
    explicit operator bool() const {
        return static_cast<bool>(finePOS) && static_cast<bool>(paraphrase);
    }
};

}  // namespace pennaro
