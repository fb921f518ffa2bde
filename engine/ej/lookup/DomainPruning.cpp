// Topic domains of the sentence: counted over the chart, then the words
// bound to topics the sentence is not about are dropped.
#include <algorithm>
#include <array>

#include "engine/ej/lookup/ChoicePredicates.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {

void LexicalLookup::CountDomains() {
    DomainCounts& domains = sentence_.domains;
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        // One cell adds, per domain, the largest count of any of its readings.
        std::array<std::int32_t, DomainCounts::kDomainCount> largest{};
        for (const LexicalItem& item : chart_.CellAt(c).items) {
            const FinePOS_EX& choice = chart_.ChoiceOf(item);
            for (const DomainCount& pair : choice.GetDomainCounts()) {
                if (!DomainCounts::IsDomainNumber(pair.domain)) {
                    NoteBadDomainNumber(choice, pair.domain);
                    continue;
                }
                std::int32_t& slot = largest[static_cast<std::size_t>(pair.domain - 1)];
                slot = std::max<std::int32_t>(slot, pair.count);
            }
        }
        for (std::size_t d = 0; d < largest.size(); ++d) domains.counts[d] += largest[d];
    }
}

void LexicalLookup::PruneByDomain() {
    auto outOfTopic = [this](const LexicalItem& item) {
        const FinePOS_EX& choice = chart_.ChoiceOf(item);
        if (!choice.GetMarkB0() || sentence_.domains.AcceptsFinePOS(choice)) return false;
        if (ChoiceLearning* learning = ActiveLearningOf(choice)) {
            for (auto it = choice.GetParaphrases(); !it.AtEnd(); it.Advance()) {
                float value = 0.0f;
                if (learning->GetLearned(choice, it.Current(), &value)) return false;
            }
        }
        return true;
    };
    for (std::size_t c = 0; c < chart_.CellCount(); ++c)
        std::erase_if(chart_.CellAt(c).items, outOfTopic);
}

}  // namespace pennaro
