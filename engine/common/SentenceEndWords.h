#pragma once
// What the English sentence-end finder asks of the dictionaries: six word
// lists, the idioms that hold sentence punctuation, and the common English
// words. The E-to-J pipeline answers over the chain's dictionaries; the
// pipeline code here knows nothing of the dictionary model.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pennaro {

class SentenceEndWords {
public:
    enum class List {
        kCannotBeginSent,
        kCannotEndSent,
        kCannotBeginAndEndSent,
        kCanUseUpPeriod,
        kSingleWordsWithPeriods,
        kLowerCaseWords,
    };
    // Idioms of one punctuation group: the idiom's single-byte text and the
    // offset of its punctuation character.
    using Idioms = std::vector<std::pair<std::string, std::uint32_t>>;
    // Groups, by the punctuation they hold: . ? ! - " ' ) ]
    static constexpr int kIdiomGroups = 8;

    virtual ~SentenceEndWords() = default;

    // Takes the lists and idioms afresh, so that changed dictionaries are seen.
    virtual void Rebuild() = 0;
    // Whether the list holds the word (code page 932); nothing when no
    // dictionary offers the list.
    virtual std::optional<bool> ListContains(List list, const std::string& word) = 0;
    // The idioms of a group; null when no dictionary offers idioms.
    virtual const Idioms* IdiomGroup(int group) = 0;
    virtual bool IsCommonWord(const std::u16string& word) = 0;
};

}  // namespace pennaro
