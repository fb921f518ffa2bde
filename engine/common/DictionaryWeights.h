#pragma once
// How strongly the linguistic core prefers the entries of each dictionary:
// one weight per dictionary number, normalised so the lightest weighs 0.
#include <cstdint>
#include <map>
#include <span>

namespace pennaro {

class DictionaryWeights {
public:
    // Enters the weight unless the number already has one.
    void SetWeight(std::uint16_t dictionary, double weight);
    // Moves every weight down by the smallest one and records the range.
    void Normalise();
    // Numbers 30001 to 32767 (the sentence's own dictionaries) weigh range + 1,
    // more than any listed dictionary. A number that is not listed weighs 0,
    // as the lightest dictionary does.
    double GetWeight(std::uint16_t dictionary) const;

    bool valid = false;
    // Largest weight minus smallest; the core's base before any normalisation.
    double range = -32768.0;
    std::map<std::uint16_t, double> weights;

    friend bool operator==(const DictionaryWeights&, const DictionaryWeights&) = default;
};

// The weights of a chain's dictionaries, in the chain's order: the system
// dictionaries (1-99) weigh 2.0; user dictionaries (10000-30000) 1.0 and
// technical dictionaries (100-997) 3.0, each plus 0.01 for every earlier
// dictionary of its kind; 30002 and 30003 weigh 32767.0; anything else 2.0.
// The first weight of a number stays. The result is normalised.
DictionaryWeights MakeDictionaryWeights(std::span<const std::uint16_t> dictionaryNumbers);

}  // namespace pennaro
