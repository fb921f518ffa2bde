#include "engine/ej/alternates/CaseParticle.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/common/KanaToRomaji.h"
#include "engine/ej/alternates/ParticleTakingCategories.h"
#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr unsigned kShiftJisCodePage = 932;
constexpr std::array<std::string_view, 4> kCaseRoles = {"Nom", "Acc", "PostP", "Gen"};

bool IsSeparator(char c) {
    return c == ' ' || c == ':' || c == ')';
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

// "(" "DEL03" [":"] ["="] "PREP" ")", spaces allowed before each part.
bool IsPrepositionGroup(std::string_view group) {
    std::size_t pos = SkipSpaces(group, 1);
    if (group.substr(pos, 5) != "DEL03") return false;
    pos = SkipSpaces(group, pos + 5);
    if (pos < group.size() && group[pos] == ':') pos = SkipSpaces(group, pos + 1);
    if (pos < group.size() && group[pos] == '=') pos = SkipSpaces(group, pos + 1);
    if (group.substr(pos, 4) != "PREP") return false;
    return SkipSpaces(group, pos + 4) == group.size() - 1;
}

// The particle of one case frame group, or the empty text.
std::string ParticleOfGroup(std::string_view group) {
    const std::size_t n = group.size();
    std::size_t i = 1;
    while (i < n && !IsSeparator(group[i])) ++i;
    if (i >= n) return {};
    while (i < n && IsSeparator(group[i])) ++i;
    if (i >= n || (group[i] != '=' && group[i] != '+')) return {};
    ++i;
    std::string_view particle;
    if (i < n && group[i] == '<') {
        const std::size_t close = group.find('>', i + 1);
        if (close == std::string_view::npos) return {};
        particle = group.substr(i + 1, close - i - 1);
        i = close + 1;
    } else {
        std::size_t j = i;
        while (j < n && !IsSeparator(group[j])) ++j;
        if (j >= n) return {};
        particle = group.substr(i, j - i);
        i = j;
    }
    const std::size_t colon = group.find(':', i);
    if (colon == std::string_view::npos) return {};
    i = SkipSpaces(group, colon + 1);
    std::size_t j = i;
    while (j < n && !IsSeparator(group[j])) ++j;
    if (j >= n) return {};
    const std::string_view role = group.substr(i, j - i);
    if (std::find(kCaseRoles.begin(), kCaseRoles.end(), role) == kCaseRoles.end()) return {};
    return std::string(particle);
}

std::u16string WideKanaOf(std::string_view romaji) {
    return ConvertNarrowToWide(RomajiToKanaString(romaji, true), kShiftJisCodePage);
}

// Where a boundary of a span goes when [position, position + oldLength) is
// replaced by newLength characters: boundaries before or at the start stay,
// those after the end move with it, those inside stay inside.
std::uint64_t MapBoundary(std::uint64_t x, std::uint64_t position, std::uint64_t oldLength,
                          std::uint64_t newLength) {
    if (x <= position) return x;
    if (x >= position + oldLength) return x - oldLength + newLength;
    return position + std::min(x - position, newLength);
}

bool IsParticleTakingCategory(int category) {
    const char* name = GetCategoryName(category);
    return name != nullptr &&
           std::find(kParticleTakingCategories.begin(), kParticleTakingCategories.end(),
                     std::string_view(name)) != kParticleTakingCategories.end();
}

std::string ParticleOrDefault(const TranslationChoice& choice) {
    std::string particle = ExtractCaseParticle(choice.paraphrase.GetParaphraseNote());
    return particle.empty() ? std::string(kDefaultParticle) : particle;
}

}  // namespace

std::string ExtractCaseParticle(std::string_view note) {
    std::vector<std::string_view> groups;
    for (std::size_t pos = SkipSpaces(note, 0); pos < note.size() && note[pos] == '(';
         pos = SkipSpaces(note, pos)) {
        const std::size_t close = note.find(')', pos);
        if (close == std::string_view::npos) break;
        groups.push_back(note.substr(pos, close - pos + 1));
        pos = close + 1;
    }
    if (groups.empty()) return {};
    std::size_t last = groups.size() - 1;
    if (IsPrepositionGroup(groups[last])) {
        if (last == 0) return {};
        --last;
    }
    return ParticleOfGroup(groups[last]);
}

bool ReplaceParticle(std::string_view oldParticle, std::string_view newParticle,
                     SentenceAlignment& alignment, std::size_t wordIndex,
                     std::u16string& sentence) {
    if (wordIndex >= alignment.entries.size()) return false;
    const std::vector<TextSpan>& wordSpans = alignment.entries[wordIndex].targetSpans;
    if (wordSpans.empty()) return false;
    const TextSpan first = wordSpans.front();
    if (first.start > sentence.size() || first.length > sentence.size() - first.start) return false;

    const std::u16string oldText = WideKanaOf(oldParticle);
    const std::u16string newText = WideKanaOf(newParticle);
    if (oldText.empty() || oldText.size() > first.start || oldText == newText) return false;
    const std::size_t position = first.start - oldText.size();
    if (sentence.compare(position, oldText.size(), oldText) != 0) return false;
    sentence.replace(position, oldText.size(), newText);

    if (oldText.size() == newText.size()) return true;
    for (SharedWordEntry& entry : alignment.entries) {
        for (TextSpan& span : entry.targetSpans) {
            const std::uint64_t start =
                MapBoundary(span.start, position, oldText.size(), newText.size());
            const std::uint64_t end = MapBoundary(std::uint64_t(span.start) + span.length, position,
                                                  oldText.size(), newText.size());
            span.start = static_cast<std::uint32_t>(start);
            span.length = static_cast<std::uint32_t>(end - start);
        }
    }
    return true;
}

bool AdjustParticleForChoice(const TranslationChoice& chosen,
                             std::span<const TranslationChoice> alternatives,
                             SentenceAlignment& alignment, std::size_t wordIndex,
                             std::u16string& sentence) {
    if (wordIndex >= alignment.entries.size() || !chosen) return false;
    const SharedWordEntry& word = alignment.entries[wordIndex];
    const int targetClass = JapanesePOSClass(JapanesePOSIndexOfCode(word.GetTargetPOS() & 0xFF));
    if (targetClass != kJapaneseVerb && targetClass != kJapaneseAdjectiveLike) return false;
    const int sourceCategory = POSCodeToListIndex(static_cast<int>(word.GetSourcePOS()));
    if (!IsParticleTakingCategory(sourceCategory)) return false;
    if (CoarseCategoryOfPOS(chosen.finePOS.GetPOS()) != CoarseCategoryOfPOS(sourceCategory))
        return false;
    if (word.targetSpans.empty() || word.targetSpans.front().start > sentence.size()) return false;

    const std::string chosenParticle = ExtractCaseParticle(chosen.paraphrase.GetParaphraseNote());
    const std::string before = KanaToRomajiString(
        ConvertWideToNarrow(sentence.substr(0, word.targetSpans.front().start), kShiftJisCodePage));
    std::string current;
    for (const TranslationChoice& alternative : alternatives) {
        if (!alternative) continue;
        std::string particle = ParticleOrDefault(alternative);
        if (before.ends_with(particle)) {
            current = std::move(particle);
            break;
        }
    }
    if (current.empty()) return false;

    const bool chosenHasParticle = !chosenParticle.empty() && chosenParticle != kDefaultParticle;
    if (current != kDefaultParticle) {
        if (!chosenHasParticle)
            return ReplaceParticle(current, kDefaultParticle, alignment, wordIndex, sentence);
        if (chosenParticle != current)
            return ReplaceParticle(current, chosenParticle, alignment, wordIndex, sentence);
        return false;
    }
    return chosenHasParticle &&
           ReplaceParticle(kDefaultParticle, chosenParticle, alignment, wordIndex, sentence);
}

}  // namespace pennaro
