#pragma once
// The arithmetic of learning counts as the dictionary programs see them. A
// count c runs from -1 to 1 and stands for the linear value lin(c) = c|c|; a
// linear value y is shown as shown(y) = sign(y) sqrt(|y|), y first clamped
// to -1..1. A learned value t (-1..1) moves the default linear value d
// towards 1 (t >= 0) or -1 (t < 0):
//   y = d + t (1 - d)   for t >= 0,
//   y = d + t (d + 1)   for t < 0,
// and LearnedValueFor inverts that for the count a client puts.
#include <cstdint>

namespace pennaro::browse {

float LinearOfCount(float count);
float ShownOfLinear(float linear);

// The default count of a translation from its two stored weights (w / 32768
// each): shown of their mean.
float DefaultCountOfWeights(std::int16_t paraphraseWeight, std::int16_t finePOSWeight);

// The linear value the learned value t makes of the default linear value d.
float LinearWithLearned(float defaultLinear, float learned);
// The learned value t that makes the linear value `linear` of d:
// (e - d) / (d + 1) below d, else (e - d) / (1 - d), 0 when d is 1.
float LearnedValueFor(float defaultLinear, float linear);

// Whether a count a client puts is in range (-1..1, both ends included;
// not a number is out of range).
bool IsCountInRange(float count);

}  // namespace pennaro::browse
