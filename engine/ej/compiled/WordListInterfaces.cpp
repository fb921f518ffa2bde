/*
 * Answers whether a word is in a word list by looking it up in the dictionary and testing the
 * entries found, and sorts punctuation into idiom groups. The word lists go through LookUp and
 * stop at the first entry that passes; CriterionListContains serves several of them, with Meets
 * choosing the test. Nothing is kept between calls, so each answer costs a new lookup.
 */
#include "engine/ej/compiled/WordListInterfaces.h"

#include <cstring>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {
namespace {

// False for an empty text and for double-byte characters of code page 932, whose first byte is
// above 0x80.
bool StartsWithSmallLetter(const char* text) { return text[0] >= 'a' && text[0] <= 'z'; }

// The entries a word list looks at: a plain lookup without a callback;
// words of 256 bytes or more find nothing.
ForwardIterator<Entry_EX> LookUp(DictionaryRep_EX* dictionary, const char* word) {
    // Reads at most kLookupKeyLimit bytes, however long the word is.
    const std::size_t length = strnlen(word, Dictionary_EX::kLookupKeyLimit);
    if (length >= Dictionary_EX::kLookupKeyLimit) return MakeEmptyForwardIterator<Entry_EX>();
    return dictionary->Lookup(word, static_cast<unsigned>(length), nullptr);
}

template <class Test>
bool AnyFinePOS(const Entry_EX& entry, Test&& test) {
    for (auto finePOSes = entry.GetFinePOSes(); !finePOSes.AtEnd(); finePOSes.Advance())
        if (test(finePOSes.Current())) return true;
    return false;
}

bool Meets(const Entry_EX& entry, WordListCriterion criterion) {
    // For the first three, one fine part of speech that passes is enough; the last two look at the
    // headword alone.
    switch (criterion) {
        case WordListCriterion::kCannotBegin:
            return AnyFinePOS(entry, [](const FinePOS_EX& fp) { return fp.GetCannotBeginSent(); });
        case WordListCriterion::kCannotEnd:
            return AnyFinePOS(entry, [](const FinePOS_EX& fp) { return fp.GetCannotEndSent(); });
        case WordListCriterion::kCannotBeginAndEnd:
            return AnyFinePOS(entry,
                              [](const FinePOS_EX& fp) { return fp.GetCannotBeginAndEndSent(); });
        case WordListCriterion::kCanUseUpPeriod:
            return HeadwordCanUseUpPeriod(entry.GetHeadword().c_str());
        case WordListCriterion::kSingleWordWithPeriods:
            return HeadwordIsSingleWordWithPeriods(entry.GetHeadword().c_str());
    }
    return false;
}

}  // namespace

// "Mr. Smith" passes (period at 2, space at 3) and "New St." fails (period at 6, space at 3). A
// byte search works because neither character can be the second byte of a double-byte one in code
// page 932.
bool HeadwordCanUseUpPeriod(const char* headword) {
    const char* period = std::strchr(headword, '.');
    if (!period) return false;
    const char* space = std::strchr(headword, ' ');
    return !space || period < space;
}

bool HeadwordIsSingleWordWithPeriods(const char* headword) {
    if (!std::strchr(headword, '.')) return false;
    while (*headword == ' ') ++headword;
    // A trailing space counts too: " a.m." passes, but "U.S. Army" and "etc. " fail.
    return std::strchr(headword, ' ') == nullptr;
}

bool CriterionListContains(DictionaryRep_EX* dictionary, WordListCriterion criterion,
                           const char* word) {
    const bool smallFirst = StartsWithSmallLetter(word);
    for (auto entries = LookUp(dictionary, word); !entries.AtEnd(); entries.Advance()) {
        Entry_EX entry = entries.Current();
        if (!Meets(entry, criterion)) continue;
        // The same entry has to pass both tests: for "may", an entry "May" that meets the
        // criterion does not count, and the search goes on.
        if (!smallFirst || StartsWithSmallLetter(entry.GetHeadword().c_str())) return true;
    }
    return false;
}

bool LowerCaseWordsInterface_Lookup::Contains(const char* word) {
    std::string lower(word);
    LowerCaseStringFrom(lower, 0);
    // Finding an entry is not enough, since the word was lower-cased for the lookup; a headword
    // found must itself begin with a small letter.
    for (auto entries = LookUp(dictionary_, lower.c_str()); !entries.AtEnd(); entries.Advance())
        if (StartsWithSmallLetter(entries.Current().GetHeadword().c_str())) return true;
    return false;
}

bool GrammaticalFormWordsInterface_Lookup::Contains(const char* word) {
    for (auto entries = LookUp(dictionary_, word); !entries.AtEnd(); entries.Advance()) {
        if (AnyFinePOS(entries.Current(), [](const FinePOS_EX& fp) {
                const int code = fp.GetPOS();
                // The range test comes first, so that CategoryNameIsOneOf gets only codes below
                // kFirstUnlistedCategory.
                return code < kFirstUnlistedCategory &&
                       CategoryNameIsOneOf(code, {"PREP", "ART", "CONJ"});
            }))
            return true;
    }
    return false;
}

int IdiomGroupOfCharacter(char16_t c) {
    switch (c) {
        case u'.': case 0xFF0E: return 0;
        case u'?': case 0xFF1F: return 1;
        case u'!': case 0xFF01: return 2;
        case u'-': case 0x2022: case 0x2023: case 0xFF0D: return 3;
        case u'"': case 0x201C: case 0x201D: case 0xFF02: return 4;
        case u'\'': case 0x02BC: case 0x2018: case 0x2019: case 0xFF07: case 0xFF40: return 5;
        case u')': case 0xFF09: return 6;
        case u']': case 0xFF3D: return 7;
        default: break;
    }
    // Hyphens and dashes join '-' as a range: 0x2013 gives 3. An opening bracket such as '(' falls
    // through to -1.
    if (c >= 0x2010 && c <= 0x2015) return 3;
    return -1;
}

const IdiomGroup* AlmightyIdiomInterface_::GetGroupForPunctuation(const char16_t* token) {
    if (!token) return nullptr;
    // Only the first character counts, so "?!" gives group 1. An empty token starts with 0, which
    // has no group, and gets null.
    const int group = IdiomGroupOfCharacter(token[0]);
    return group < 0 ? nullptr : GetGroup(group);
}

}  // namespace pennaro
