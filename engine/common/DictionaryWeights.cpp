#include "engine/common/DictionaryWeights.h"

namespace pennaro {

void DictionaryWeights::SetWeight(std::uint16_t dictionary, double weight) {
    weights.emplace(dictionary, weight);
}

void DictionaryWeights::Normalise() {
    double smallest = 32767.0;
    double largest = -32768.0;
    for (const auto& [number, weight] : weights) {
        if (weight <= smallest) smallest = weight;
        if (weight >= largest) largest = weight;
    }
    for (auto& entry : weights) entry.second -= smallest;
    valid = true;
    range = largest - smallest;
}

double DictionaryWeights::GetWeight(std::uint16_t dictionary) const {
    if (dictionary >= 30001 && dictionary <= 32767) return range + 1.0;
    auto found = weights.find(dictionary);
    return found == weights.end() ? 0.0 : found->second;
}

DictionaryWeights MakeDictionaryWeights(std::span<const std::uint16_t> dictionaryNumbers) {
    DictionaryWeights result;
    int userCount = 0;
    int technicalCount = 0;
    for (std::uint16_t number : dictionaryNumbers) {
        double weight = 2.0;
        if (number >= 1 && number <= 99) {
            weight = 2.0;
        } else if (number >= 10000 && number <= 30000) {
            weight = 1.0 + 0.01 * userCount++;
        } else if (number >= 100 && number <= 997) {
            weight = 3.0 + 0.01 * technicalCount++;
        } else if (number == 30002 || number == 30003) {
            weight = 32767.0;
        }
        result.SetWeight(number, weight);
    }
    result.Normalise();
    return result;
}

}  // namespace pennaro
