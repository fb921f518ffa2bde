#pragma once
// One translation choice of a word: the fine part of speech and the
// paraphrase chosen under it. Graph nodes point at one; tree nodes own a copy.
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

struct DictionaryChoice {
    FinePOS_EX finePOS;
    Paraphrase_EX paraphrase;
};

}  // namespace pennaro
