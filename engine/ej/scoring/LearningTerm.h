#pragma once
// What the user's learning data says about a dictionary choice ("usertot"),
// and the step by which a recorded use raises a learned value.
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// One recorded use: w + (1 - w) x 0.0025, at most 1.
float LearnedUseWeight(float w);

struct LearningTerm {
    float value = 0;
    bool learned = false;  // the choice has a learned value (the node's flag 0x100)
};

// The learned value x of the choice in its dictionary's active learning
// data gives x x 0.7 x 400; nothing learned (or no active learning) gives 0.
LearningTerm UserLearningTerm(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase);

}  // namespace pennaro
