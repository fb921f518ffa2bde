#include "engine/ej/alternates/CandidateOrdering.h"

#include <algorithm>
#include <tuple>

#include "engine/ej/data/POSCodes.h"

#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

bool IsAsciiCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

bool BeginsWithAsciiCapital(std::string_view text) {
    return !text.empty() && IsAsciiCapital(text.front());
}

bool IsPhrasal(const AlternateCandidate& candidate) {
    return !candidate.targetText.empty() && !candidate.sourceText.empty();
}

bool IsGroupCandidate(const ParticleGroups& groups, std::size_t index) {
    return std::any_of(groups.begin(), groups.end(),
                       [index](const ParticleGroup& g) { return g.candidate == index; });
}

// The place of `word` in `groupWords` at or after `from`, if any.
std::optional<std::size_t> FindWordFrom(const std::vector<std::string>& groupWords,
                                        const std::string& word, std::size_t from) {
    for (std::size_t k = from; k < groupWords.size(); ++k) {
        if (groupWords[k] == word) return k;
    }
    return std::nullopt;
}

// Hands the loser's choices to the winner and takes the loser out of the offer.
void FoldInto(AlternateCandidate& winner, AlternateCandidate& loser) {
    winner.mergedChoices.push_back(loser.choice);
    winner.mergedChoices.insert(winner.mergedChoices.end(), loser.mergedChoices.begin(),
                                loser.mergedChoices.end());
    loser.mergedChoices.clear();
    loser.targetText.clear();
}

// -1 when x's side of a rule wins, 1 when y's does, 0 when the rule does not
// separate them.
int Prefer(bool xWins, bool yWins) {
    return xWins == yWins ? 0 : (xWins ? -1 : 1);
}

}  // namespace

std::optional<std::size_t> FindCurrentCandidate(const AlternateCandidates& candidates,
                                                std::string_view dictionaryForm,
                                                std::uint32_t wordSourcePOS) {
    // The rank of a candidate: prefix length, then the source POS, then a
    // source text; the first of the highest rank wins.
    using Rank = std::tuple<std::size_t, bool, bool>;
    std::optional<std::size_t> best;
    Rank bestRank{};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const AlternateCandidate& candidate = candidates[i];
        if (candidate.targetText.empty()) continue;
        const std::string_view text = candidate.targetText;
        const auto shared =
            std::mismatch(text.begin(), text.end(), dictionaryForm.begin(), dictionaryForm.end())
                .first;
        const Rank rank{static_cast<std::size_t>(shared - text.begin()),
                        static_cast<std::uint32_t>(CategoryIndexToPOSCode(candidate.sourcePOS)) ==
                            wordSourcePOS,
                        !candidate.sourceText.empty()};
        if (!best || rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

std::string_view ParticleText(const AlternateCandidate& candidate) {
    std::string_view text = candidate.sourceText;
    if (candidate.particleOffset >= text.size()) {
        return candidate.particleOffset == 0 ? text : std::string_view{};
    }
    return text.substr(candidate.particleOffset);
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsAsciiSpace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsAsciiSpace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

void MergeDuplicateCandidates(AlternateCandidates& candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        AlternateCandidate& folded = candidates[i];
        if (folded.targetText.empty()) continue;
        if (folded.descriptor.kind != 0 && folded.descriptor.a == 0) continue;
        for (std::size_t j = 0; j < candidates.size(); ++j) {
            if (j == i) continue;
            AlternateCandidate& receiver = candidates[j];
            if (receiver.targetText.empty() || receiver.targetText != folded.targetText) continue;
            if (receiver.dictionaryBody != folded.dictionaryBody) continue;
            if (receiver.enabled != folded.enabled) continue;
            if (receiver.sourceText != folded.sourceText) continue;
            if (receiver.descriptor.kind == 0) continue;
            if (folded.descriptor.kind == 0 && receiver.descriptor.a == 0) continue;
            FoldInto(receiver, folded);
            break;
        }
    }
}

ParticleGroups BuildParticleGroups(const AlternateCandidates& candidates,
                                   std::optional<std::size_t> current) {
    ParticleGroups groups;
    if (!current || *current >= candidates.size()) return groups;
    const AlternateCandidate& c = candidates[*current];
    if (c.sourceText.empty()) {
        groups.push_back({*current, {}});
        return groups;
    }
    groups.push_back({*current, SplitWords(ParticleText(c))});
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const AlternateCandidate& other = candidates[k];
        if (!IsPhrasal(other) || other.targetText != c.targetText ||
            other.sourcePOS != c.sourcePOS) {
            continue;
        }
        const std::string_view text = ParticleText(other);
        const bool known = std::any_of(groups.begin(), groups.end(), [&](const ParticleGroup& g) {
            return ParticleText(candidates[g.candidate]) == text;
        });
        if (!known) groups.push_back({k, SplitWords(text)});
    }
    return groups;
}

std::optional<std::size_t> FindMatchingGroup(const ParticleGroups& groups, std::string_view text) {
    const std::vector<std::string> words = SplitWords(text);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::size_t from = 0;
        bool all = true;
        for (const std::string& word : words) {
            const auto at = FindWordFrom(groups[g].words, word, from);
            if (!at) {
                all = false;
                break;
            }
            from = *at + 1;
        }
        if (all) return g;
    }
    return std::nullopt;
}

void DropUnmatchedParticleCandidates(AlternateCandidates& candidates,
                                     const ParticleGroups& groups) {
    const bool anyParticles = !groups.empty() && !groups.front().words.empty();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        AlternateCandidate& candidate = candidates[i];
        if (!IsPhrasal(candidate)) continue;
        if (anyParticles &&
            (IsGroupCandidate(groups, i) || FindMatchingGroup(groups, ParticleText(candidate)))) {
            continue;
        }
        candidate.targetText.clear();
    }
}

bool HeadwordMatchesLookup(std::string_view headword, std::string_view lookedUp) {
    if (EqualsIgnoringAsciiCase(headword, lookedUp)) return headword == lookedUp;
    return BeginsWithAsciiCapital(headword) == BeginsWithAsciiCapital(lookedUp);
}

void ResolveSameTargetText(AlternateCandidates& candidates, const ParticleGroups& groups,
                           std::optional<std::size_t> current, std::string_view lookedUp) {
    const bool currentPOSSet =
        current && *current < candidates.size() && candidates[*current].sourcePOS != 0;
    const int currentPOS = currentPOSSet ? candidates[*current].sourcePOS : 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            AlternateCandidate& x = candidates[i];
            AlternateCandidate& y = candidates[j];
            if (x.targetText.empty()) break;
            if (y.targetText.empty() || x.targetText != y.targetText ||
                x.dictionaryId != y.dictionaryId) {
                continue;
            }
            const bool xGroup = IsGroupCandidate(groups, i);
            const bool yGroup = IsGroupCandidate(groups, j);
            if (xGroup && yGroup) continue;
            int verdict = Prefer(xGroup, yGroup);
            if (verdict == 0 && currentPOSSet) {
                verdict = Prefer(x.sourcePOS == currentPOS, y.sourcePOS == currentPOS);
            }
            if (verdict == 0) {
                verdict = Prefer(HeadwordMatchesLookup(x.headword, lookedUp),
                                 HeadwordMatchesLookup(y.headword, lookedUp));
            }
            if (verdict == 0) verdict = Prefer(!x.marked, !y.marked);
            if (verdict == 0)
                verdict =
                    Prefer(x.finePOSWeight > y.finePOSWeight, y.finePOSWeight > x.finePOSWeight);
            if (verdict == 0)
                verdict = Prefer(x.paraphraseWeight > y.paraphraseWeight,
                                 y.paraphraseWeight > x.paraphraseWeight);
            if (verdict > 0) {
                FoldInto(y, x);
                break;
            }
            FoldInto(x, y);
        }
    }
}

int CompareCandidates(const AlternateCandidate& x, const AlternateCandidate& y,
                      const ParticleGroups& groups) {
    if (int rule = Prefer(!x.targetText.empty(), !y.targetText.empty()); rule != 0) return rule;
    if (x.targetText.empty()) return 0;
    if (int rule = Prefer(!x.sourceText.empty(), !y.sourceText.empty()); rule != 0) return rule;
    if (!x.sourceText.empty()) {
        const std::string_view xText = ParticleText(x);
        const std::string_view yText = ParticleText(y);
        const auto xGroup = FindMatchingGroup(groups, xText);
        const auto yGroup = FindMatchingGroup(groups, yText);
        const long xIndex = xGroup ? static_cast<long>(*xGroup) : -1;
        const long yIndex = yGroup ? static_cast<long>(*yGroup) : -1;
        if (xIndex != yIndex) return xIndex < yIndex ? -1 : 1;
        static const std::vector<std::string> kNoWords;
        const std::vector<std::string>& groupWords = xGroup ? groups[*xGroup].words : kNoWords;
        const std::vector<std::string> xWords = SplitWords(xText);
        const std::vector<std::string> yWords = SplitWords(yText);
        std::size_t from = 0;
        std::size_t n = 0;
        while (n < xWords.size() && n < yWords.size() && xWords[n] == yWords[n]) {
            if (const auto at = FindWordFrom(groupWords, xWords[n], from)) from = *at + 1;
            ++n;
        }
        // Counted from 1; 0 for a finished list or a word the group lacks.
        const auto place = [&](const std::vector<std::string>& words) -> std::size_t {
            if (n >= words.size()) return 0;
            const auto at = FindWordFrom(groupWords, words[n], from);
            return at ? *at + 1 : 0;
        };
        const std::size_t xPlace = place(xWords);
        const std::size_t yPlace = place(yWords);
        return xPlace == yPlace ? 0 : (xPlace < yPlace ? -1 : 1);
    }
    const int order = x.targetText.compare(y.targetText);  // char_traits<char> compares unsigned
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

void SortCandidates(AlternateCandidates& candidates, const ParticleGroups& groups) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&groups](const AlternateCandidate& x, const AlternateCandidate& y) {
                         return CompareCandidates(x, y, groups) < 0;
                     });
}

}  // namespace pennaro
