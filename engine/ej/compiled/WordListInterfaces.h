#pragma once
// Named dictionary interfaces that answer questions about single words and
// about the dictionary itself, reached through GetInterface by the names
// below. The _Lookup word lists answer by looking the word up in the
// dictionary that made them and testing the entries found; any dictionary
// kind can make them on itself.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

inline constexpr const char kLowerCaseWordsInterfaceName[] = "LowerCaseWordsInterface_";
inline constexpr const char kCannotBeginSentInterfaceName[] = "CannotBeginSentInterface_";
inline constexpr const char kCannotEndSentInterfaceName[] = "CannotEndSentInterface_";
inline constexpr const char kCannotBeginAndEndSentInterfaceName[] = "CannotBeginAndEndSentInterface_";
inline constexpr const char kCanUseUpPeriodInterfaceName[] = "CanUseUpPeriodInterface_";
inline constexpr const char kSingleWordsWithPeriodsInterfaceName[] = "SingleWordsWithPeriodsInterface_";
inline constexpr const char kGrammaticalFormWordsInterfaceName[] = "GrammaticalFormWordsInterface_";
inline constexpr const char kMiscelaneousDictionaryInfoInterfaceName[] =
    "MiscelaneousDictionaryInfoInterface";
inline constexpr const char kAlmightyIdiomInterfaceName[] = "AlmightyIdiomInterface_";

// A word list: whether a word (code page 932, zero-terminated) is in it.
class WordListInterface_ : public virtual DictionaryInterface_ {
public:
    virtual bool Contains(const char* word) = 0;
};

class LowerCaseWordsInterface_ : public WordListInterface_ {};
class CannotBeginSentInterface_ : public WordListInterface_ {};
class CannotEndSentInterface_ : public WordListInterface_ {};
class CannotBeginAndEndSentInterface_ : public WordListInterface_ {};
class CanUseUpPeriodInterface_ : public WordListInterface_ {};
class SingleWordsWithPeriodsInterface_ : public WordListInterface_ {};
class GrammaticalFormWordsInterface_ : public WordListInterface_ {};

// What the dictionary services show about a dictionary.
class MiscelaneousDictionaryInfoInterface_ : public virtual DictionaryInterface_ {
public:
    virtual unsigned NumberOfEntries() = 0;
    virtual unsigned FileSize() = 0;  // bytes
    virtual bool Modifiable() = 0;
};

// One idiom group: (text, value) pairs in file order.
using IdiomGroup = std::vector<std::pair<std::string, std::uint32_t>>;

// Idioms that hold sentence punctuation, in eight groups, one per kind of
// punctuation the sentence-end finder meets.
class AlmightyIdiomInterface_ : public virtual DictionaryInterface_ {
public:
    static constexpr int kGroupCount = 8;

    // The group's list (0 to 7); the same list on every call.
    virtual const IdiomGroup* GetGroup(int group) = 0;

    // The list of the group the token's first character belongs to (the
    // finder has mapped typographic and full-width punctuation to ASCII);
    // null for a character of no group.
    const IdiomGroup* GetGroupForPunctuation(const char16_t* token);
};

// The punctuation group of a character, or -1.
int IdiomGroupOfCharacter(char16_t c);

// The headword criteria of two of the lists.
// A period, and the first period before the first space (or no space).
bool HeadwordCanUseUpPeriod(const char* headword);
// A period, and no space after the leading spaces.
bool HeadwordIsSingleWordWithPeriods(const char* headword);

// The _Lookup word lists, made by a dictionary body on itself; each keeps a
// plain pointer to it and lives no longer than it.
class LowerCaseWordsInterface_Lookup final : public LowerCaseWordsInterface_ {
public:
    explicit LowerCaseWordsInterface_Lookup(DictionaryRep_EX* dictionary) : dictionary_(dictionary) {}
    bool Contains(const char* word) override;

private:
    DictionaryRep_EX* dictionary_;
};

class GrammaticalFormWordsInterface_Lookup final : public GrammaticalFormWordsInterface_ {
public:
    explicit GrammaticalFormWordsInterface_Lookup(DictionaryRep_EX* dictionary)
        : dictionary_(dictionary) {}
    bool Contains(const char* word) override;

private:
    DictionaryRep_EX* dictionary_;
};

// The lists whose entries meet a criterion, with the small-first rule: a
// word that begins with an ASCII small letter matches only entries whose
// headword does too.
enum class WordListCriterion { kCannotBegin, kCannotEnd, kCannotBeginAndEnd, kCanUseUpPeriod, kSingleWordWithPeriods };

bool CriterionListContains(DictionaryRep_EX* dictionary, WordListCriterion criterion, const char* word);

template <class Interface, WordListCriterion kCriterion>
class CriterionWordList final : public Interface {
public:
    explicit CriterionWordList(DictionaryRep_EX* dictionary) : dictionary_(dictionary) {}
    bool Contains(const char* word) override {
        return CriterionListContains(dictionary_, kCriterion, word);
    }

private:
    DictionaryRep_EX* dictionary_;
};

using CannotBeginSentInterface_Lookup =
    CriterionWordList<CannotBeginSentInterface_, WordListCriterion::kCannotBegin>;
using CannotEndSentInterface_Lookup =
    CriterionWordList<CannotEndSentInterface_, WordListCriterion::kCannotEnd>;
using CannotBeginAndEndSentInterface_Lookup =
    CriterionWordList<CannotBeginAndEndSentInterface_, WordListCriterion::kCannotBeginAndEnd>;
using CanUseUpPeriodInterface_Lookup =
    CriterionWordList<CanUseUpPeriodInterface_, WordListCriterion::kCanUseUpPeriod>;
using SingleWordsWithPeriodsInterface_Lookup =
    CriterionWordList<SingleWordsWithPeriodsInterface_, WordListCriterion::kSingleWordWithPeriods>;

}  // namespace pennaro
