#include "engine/ej/browse/LearningCounts.h"

#include <cmath>

namespace pennaro::browse {

float LinearOfCount(float count) {
    return count * std::fabs(count);
}

float ShownOfLinear(float linear) {
    if (linear >= 1.0f) return 1.0f;
    if (linear <= -1.0f) return -1.0f;
    const float root = std::sqrt(std::fabs(linear));
    return linear < 0.0f ? -root : root;
}

float DefaultCountOfWeights(std::int16_t paraphraseWeight, std::int16_t finePOSWeight) {
    const float wp = static_cast<float>(paraphraseWeight) / 32768.0f;
    const float wf = static_cast<float>(finePOSWeight) / 32768.0f;
    return ShownOfLinear((wp + wf) / 2.0f);
}

float LinearWithLearned(float d, float t) {
    return t >= 0.0f ? d + t * (1.0f - d) : d + t * (d + 1.0f);
}

float LearnedValueFor(float d, float e) {
    if (e < d) return (e - d) / (d + 1.0f);
    if (1.0f - d == 0.0f) return 0.0f;
    return (e - d) / (1.0f - d);
}

bool IsCountInRange(float count) {
    return count >= -1.0f && count <= 1.0f;
}

}  // namespace pennaro::browse
