/*
 * Builds the phrase text of a user entry from its category and postpositions.
 * CompileUserEntryPhrase finds the category's pattern in a table, and the pattern romanises each
 * postposition, picks a slot text for it and sets the slot texts into its own format. One
 * romanisation serves both as the key of the slot tables and as the text placed in the slot, so a
 * change to PostpositionToRomaji also changes which rows are found. The pattern table and the
 * postposition menus are built on first use and then handed out by pointer or reference without
 * being changed.
 */
#include "engine/ej/userdict/UserEntryPhrase.h"

#include <algorithm>

#include "engine/common/KanaToRomaji.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"

namespace pennaro {
namespace {

// Replaces each "%s" of the format, in order, by the next argument (the
// empty text once they run out). Arguments are never read as formats.
std::string FillFormat(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    std::size_t next = 0;
    // One pass over the format alone: text put in from an argument is not scanned again, so a "%s"
    // inside it stays as it is. A '%' not followed by 's' is copied like any other character.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < arguments.size()) out += arguments[next];
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The keys are romanised postpositions. "wo" has a row and gives "(NP* :+wo:Acc)"; "ni" has none,
// so the default gives "(NP* :+ni:PostP)".
const PostpositionPatternTable kNounPhrasePostpositions{
    "(NP* :+%s:PostP)",
    {{"ga", "(NP* :+ga:Nom)"}, {"no", "(NP* :+no:Gen)"}, {"wo", "(NP* :+wo:Acc)"}}};
// The key is spelled without a hyphen, although the slot text it selects has one.
const PostpositionPatternTable kNounComplementPostpositions{"(NCOMP :=%s:PostP)",
                                                            {{"kotowo", "(NCOMP :=koto-wo:Acc)"}}};
const PostpositionPatternTable kNoPostpositions{nullptr, {}};

// Gives the map the same notion of equal keys as UserEntryCategoryLess, so a noun that still
// carries a verb subtype finds the plain noun row.
struct CategoryOrder {
    bool operator()(const UserEntryCategory& a, const UserEntryCategory& b) const {
        return UserEntryCategoryLess(a, b);
    }
};

using PhrasePatternTable = std::map<UserEntryCategory, PhrasePattern, CategoryOrder>;

const PhrasePatternTable& Patterns() {
    // The keys leave form at 0, which is why FindPhrasePattern clears it before searching. A
    // pattern's slot count has to match the "%s" in its format: with fewer slots the remaining
    // "%s" become empty text, with more the extra slot texts are dropped.
    static const PhrasePatternTable table = [] {
        using namespace UserEntryPOS;
        using namespace AdvancedVerbSubtype;
        const std::string withPreposition = "%s (PREP :=DEL03)";
        const std::string twoWithPreposition = "%s (?ADVP*) %s (PREP :=DEL03)";
        const PhrasePattern none{"", &kNoPostpositions, 0};
        const PhrasePattern object{"%s", &kNounPhrasePostpositions, 1};
        PhrasePatternTable t;
        t[{Adverb}] = none;
        t[{Noun}] = none;
        t[{Conjunction}] = none;
        t[{Preposition, 0, 0, PrepositionType::Adjectivish}] = none;
        t[{Preposition, 0, 0, PrepositionType::Adverbish}] = none;
        t[{PrepositionalPhrase}] = none;
        t[{Adjective, 0, 0, 0, AdjectiveType::Adj_plain}] = none;
        t[{Adjective, 0, 0, 0, AdjectiveType::Adj_prep}] = {withPreposition,
                                                            &kNounPhrasePostpositions, 1};
        t[{Verb, 0, VI}] = none;
        t[{Verb, 0, VI_part}] = none;
        t[{Verb, 0, VI_prep}] = {withPreposition, &kNounPhrasePostpositions, 1};
        t[{Verb, 0, VI_part_prep}] = {withPreposition, &kNounPhrasePostpositions, 1};
        t[{Verb, 0, VT}] = object;
        t[{Verb, 0, VT_part}] = object;
        // Takes two postpositions in order: "wo" and "ni" give "(NP* :+wo:Acc) (?ADVP*) (NP*
        // :+ni:PostP) (PREP :=DEL03)".
        t[{Verb, 0, VT_prep}] = {twoWithPreposition, &kNounPhrasePostpositions, 2};
        t[{Verb, 0, VT_part_prep}] = {twoWithPreposition, &kNounPhrasePostpositions, 2};
        t[{Verb, 0, VReporting}] = {"%s", &kNounComplementPostpositions, 1};
        return t;
    }();
    return table;
}

std::vector<std::string> KanaList(std::initializer_list<const char*> romaji) {
    std::vector<std::string> list;
    for (const char* word : romaji) list.push_back(RomajiToKanaString(word, false));
    return list;
}

// Romaji the notation reads as a plain text: lower-case letters, digits and
// hyphens, not beginning with a digit.
bool IsPlainRomaji(std::string_view text) {
    // Empty text passes both this test and the next, so it counts as plain romaji.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

constexpr std::size_t kMaxPlainRomaji = 60;  // the notation's plain-text limit
constexpr std::size_t kMaxCarriedText = 62;  // and its limit between '<' and '>'

}  // namespace

bool UserEntryCategoryLess(const UserEntryCategory& a, const UserEntryCategory& b) {
    if (a.partOfSpeech != b.partOfSpeech) return a.partOfSpeech < b.partOfSpeech;
    // A subtype is compared only once both sides are known to be the same part of speech, so
    // subtypes of other parts of speech cannot make two keys differ.
    if (a.partOfSpeech == UserEntryPOS::Verb && a.verbSubtype != b.verbSubtype)
        return a.verbSubtype < b.verbSubtype;
    if (a.partOfSpeech == UserEntryPOS::Adjective && a.adjectiveType != b.adjectiveType)
        return a.adjectiveType < b.adjectiveType;
    if (a.partOfSpeech == UserEntryPOS::Preposition && a.prepositionType != b.prepositionType)
        return a.prepositionType < b.prepositionType;
    return a.form < b.form;
}

std::string PostpositionToRomaji(std::string_view postposition) {
    // Must come before the text can be carried, because '<' and '>' delimit carried text.
    // Searching bytes is enough: the second byte of a code page 932 character is 0x40 or higher,
    // above both signs.
    if (postposition.find_first_of("<>") != std::string_view::npos) return "wo";
    const std::string romaji = KanaToRomajiString(postposition);
    if (IsPlainRomaji(romaji)) return romaji;
    return "wo<" + std::string(postposition) + ">";
}

bool PostpositionFitsNotation(std::string_view postposition) {
    const std::string romaji = PostpositionToRomaji(postposition);
    // Plain romaji cannot contain '<', so this prefix marks carried text. The 4 bytes taken off
    // are "wo<" and ">": a result of 66 bytes carries 62 and just fits.
    if (romaji.compare(0, 3, "wo<") == 0) return romaji.size() - 4 <= kMaxCarriedText;
    return romaji.size() <= kMaxPlainRomaji;
}

std::string PostpositionPatternTable::FormatSlot(std::string_view postposition) const {
    const std::string romaji = PostpositionToRomaji(postposition);
    auto it = rows.find(romaji);
    // Carried text such as "wo<...>" matches no row and so takes the default. The null check is
    // needed because a std::string must not be made from a null pointer.
    const std::string format = it != rows.end() ? it->second : (defaultFormat ? defaultFormat : "");
    return FillFormat(format, {romaji});
}

std::string PhrasePattern::Format(const std::vector<std::string>& postpositions) const {
    std::vector<std::string> slotTexts;
    for (int i = 0; i < slots; ++i) {
        const std::string given =
            static_cast<std::size_t>(i) < postpositions.size() ? postpositions[i] : std::string();
        slotTexts.push_back(table->FormatSlot(given));
    }
    return FillFormat(format, slotTexts);
}

const PhrasePattern* FindPhrasePattern(UserEntryCategory category) {
    // The category is a by-value copy, so the caller's form is untouched. The pointer returned
    // refers to the static table and must not be deleted.
    category.form = 0;
    auto it = Patterns().find(category);
    return it == Patterns().end() ? nullptr : &it->second;
}

std::string CompileUserEntryPhrase(UserEntryCategory category,
                                   const std::vector<std::string>& postpositions) {
    const PhrasePattern* pattern = FindPhrasePattern(category);
    if (!pattern)
        throw UserEntryPhraseError(UserEntryPhraseError::kNoPattern,
                                   "no phrase pattern for the entry's category");
    std::string phrase = pattern->Format(postpositions);
    // A phrase of exactly 2047 bytes is still accepted.
    if (phrase.size() > kMaxUserEntryPhraseBytes)
        throw UserEntryPhraseError(UserEntryPhraseError::kTooLong,
                                   "the entry's phrase would be longer than 2047 bytes");
    return phrase;
}

const std::vector<std::string>& GetKanaPostpositionMenu(const UserEntryCategory& category) {
    static const std::vector<std::string> general =
        KanaList({"wo", "ni", "kara", "to", "de", "he", "made", "yori", "no", "ga"});
    static const std::vector<std::string> reporting = KanaList({"to", "koto-wo", "koto-nituite"});
    static const std::vector<std::string> empty;
    using namespace AdvancedVerbSubtype;
    // Verb subtypes other than the three tested here get the general list, whether or not they
    // have a phrase pattern.
    if (category.partOfSpeech == UserEntryPOS::Verb) {
        if (category.verbSubtype == VI || category.verbSubtype == VI_part) return empty;
        if (category.verbSubtype == VReporting) return reporting;
        return general;
    }
    if (category.partOfSpeech == UserEntryPOS::Adjective &&
        category.adjectiveType == AdjectiveType::Adj_prep)
        return general;
    return empty;
}

}  // namespace pennaro
