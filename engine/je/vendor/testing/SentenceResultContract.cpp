#include "engine/je/vendor/testing/SentenceResultContract.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/je/vendor/PartOfSpeechLabels.h"
#include "engine/je/vendor/SourceCovering.h"
#include "platform/text/CodePage.h"
#include "platform/text/WidthConversion.h"

namespace pennaro::je::testing {

namespace {

std::u16string Wide(std::string_view cp932) {
    return DecodeCodePage(cp932, kCodePageShiftJis).value_or(std::u16string());
}

std::string Utf8(std::string_view cp932) {
    return EncodeCodePage(Wide(cp932), kCodePageUtf8).value_or(std::string());
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameTag(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

void CheckSourceWords(const VendorSentenceResult& result, std::vector<std::string>& problems) {
    if (!result.sourceWords) {
        problems.push_back("no source word array");
        return;
    }
    const std::u16string source = Wide(FullWidthFormCp932(result.source));
    std::size_t position = 0;
    std::size_t index = 0;
    for (const VendorSourceWord* word = result.sourceWords;; ++word, ++index) {
        const bool endId = word->wordId == VMT_END_OF_WORDS;
        if (endId || !word->text) {
            if (endId != !word->text)
                problems.push_back("source word " + std::to_string(index) +
                                   (endId ? " has the end id but a text" : " has no text but an id"));
            break;
        }
        const std::u16string text = Wide(word->text);
        const std::string name = "source word " + std::to_string(index) + " \"" + Utf8(word->text) + "\"";
        const SourceCovering covering = CoverSource(std::u16string_view(source).substr(position), text);
        if (text.empty() || covering.skipped != 0 || covering.wordConsumed != text.size())
            problems.push_back(name + " does not match the source at character " + std::to_string(position));
        position += covering.count;
        if (!word->partOfSpeech) {
            problems.push_back(name + " has no part-of-speech label");
        } else if (*word->partOfSpeech && PartOfSpeechCodeOfLabel(Wide(word->partOfSpeech)) == 0) {
            problems.push_back(name + " has the unknown label \"" + Utf8(word->partOfSpeech) + "\"");
        }
    }
    if (position != source.size())
        problems.push_back("the source words cover " + std::to_string(position) + " of " +
                           std::to_string(source.size()) + " characters");
}

// The tag inside the parentheses of a dictionary information text, if any.
bool TagOf(std::string_view information, std::string_view& tag) {
    const std::size_t open = information.find('(');
    const std::size_t close = information.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
    tag = information.substr(open + 1, close - open - 1);
    return true;
}

void CheckTargetWords(const VendorSentenceResult& result, std::vector<std::string>& problems) {
    if (!result.targetWords) {
        problems.push_back("no target word array");
        return;
    }
    std::vector<std::uint32_t> sourceIds;
    for (const VendorSourceWord* w = result.sourceWords; w && w->text && w->wordId != VMT_END_OF_WORDS; ++w)
        sourceIds.push_back(w->wordId);
    std::string joined;
    std::size_t index = 0;
    for (const VendorTargetWord* word = result.targetWords; word->text; ++word, ++index) {
        joined += word->text;
        if (word->sourceWordId != 0 &&
            std::find(sourceIds.begin(), sourceIds.end(), word->sourceWordId) == sourceIds.end())
            problems.push_back("target word " + std::to_string(index) + " points at the source word id " +
                               std::to_string(word->sourceWordId) + " that the result lacks");
        std::string_view tag;
        if (!word->dictionaryInformation || !TagOf(word->dictionaryInformation, tag)) continue;
        bool known = false;
        for (const VendorDictionaryTag* entry = result.dictionaryTags; entry && entry->tag && *entry->tag;
             ++entry)
            known = known || SameTag(entry->tag, tag);
        if (!known)
            problems.push_back("target word " + std::to_string(index) + " names the tag \"" +
                               std::string(tag) + "\" that the tag table lacks");
    }
    if (joined != result.translation)
        problems.push_back("the translation \"" + Utf8(result.translation) +
                           "\" is not the target words \"" + Utf8(joined) + "\"");
}

void CheckTagTable(const VendorSentenceResult& result, std::vector<std::string>& problems) {
    if (!result.dictionaryTags) {
        problems.push_back("no dictionary tag array");
        return;
    }
    for (const VendorDictionaryTag* entry = result.dictionaryTags;; ++entry) {
        if (!entry->tag) {
            problems.push_back("a dictionary tag without text (the table ends at an empty one)");
            return;
        }
        if (!*entry->tag) return;
        if (!entry->dictionaryName) problems.push_back("the tag \"" + std::string(entry->tag) + "\" names no dictionary");
    }
}

}  // namespace

std::vector<std::string> CheckSentenceResult(const VendorSentenceResult& result) {
    std::vector<std::string> problems;
    if (!result.source || !*result.source) return problems;
    if (!result.translation) {
        problems.push_back("no translation");
        return problems;
    }
    if (result.memorySimilarity != 0 && (!result.similarSource || !result.similarTarget))
        problems.push_back("a similar memory match without its similar sentence");
    if (result.exactMemoryMatch != 0 || result.memorySimilarity != 0) return problems;
    CheckTagTable(result, problems);
    CheckSourceWords(result, problems);
    CheckTargetWords(result, problems);
    return problems;
}

}  // namespace pennaro::je::testing
