/*
 * Holds the engine's preference tags as constant tables and turns stored text into flags and
 * codes. Each row of kTags points at its own keyword list, so a decoder needs only the row and the
 * text. The two Read functions find the row through EntryOf, fetch the text through the caller's
 * accessor and pass both to DecodeFlag or DecodeKeyword; a modal rendering consults its group's
 * flag first. The tables are constexpr, so threads share them without a lock.
 */
#include "engine/ej/service/PreferenceVocabulary.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/common/PreferencesAccessor.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

// Keywords in the order they are compared; codes as the engine decodes them.
constexpr PreferenceKeyword kLearningStrength[] = {{"Weak", 1}, {"Normal", 2}, {"Strong", 3}};
// The code is the number beside the word, not its position: "Balanced", third in the list, gives
// 50. Codes fall from 100 for "Fastest" to 0 for "Best", so 0 is a real choice here and not a sign
// of a missing value.
constexpr PreferenceKeyword kTranslationSpeed[] = {
    {"Fastest", 100}, {"Faster", 75}, {"Balanced", 50}, {"Better", 25}, {"Best", 0}};
constexpr PreferenceKeyword kPoliteness[] = {{"Da", 0}, {"Desu", 1}, {"Dearu", 2}};
// Closer matching has the higher code. The tag's initial code is 85, so an unknown word such as
// "Exact" decodes like "Closest", not like "Loose".
constexpr PreferenceKeyword kFuzzyStrength[] = {
    {"Loose", 50}, {"Similar", 60}, {"Close", 70}, {"Closest", 85}};
constexpr PreferenceKeyword kInputTextDomainType[] = {{"General", 0}, {"Technical", 1}};
constexpr PreferenceKeyword kTheyTransType[] = {
    {"Any", 0}, {"Human", 1}, {"NonHuman", 2}, {"Combined", 3}};
constexpr PreferenceKeyword kDigitTranslation[] = {{"DBCS", 0}, {"ASCII", 1}, {"Unchanged", 2}};
constexpr PreferenceKeyword kTranslationOfYou[] = {{"Include", 0}, {"Remove", 1}};
constexpr PreferenceKeyword kProperNouns[] = {{"English", 0}, {"Japanese", 1}, {"JapEng", 2}};

// The modal renderings, codes from 1 ("nanarai" of the Should group is
// spelled as the engine compares it).
constexpr PreferenceKeyword kAuxVerbCan[] = {{"dekiru", 1}, {"kamo", 2}, {"kotoaru", 3}};
// Codes belong to one list only: "dekiru" is 1 for AuxVerbCan but 2 here, and "kamo" is 2 there
// but 3 here. A code therefore means nothing without its tag.
constexpr PreferenceKeyword kAuxVerbCanbe[] = {{"arieru", 1}, {"dekiru", 2}, {"kamo", 3}};
constexpr PreferenceKeyword kAuxVerbCannot[] = {{"dekinai", 1}, {"arienai", 2}};
constexpr PreferenceKeyword kAuxVerbCannotbe[] = {{"hazunai", 1}, {"dekinai", 2}, {"arienai", 3}};
constexpr PreferenceKeyword kAuxVerbCould[] = {{"dekita", 1},       {"takamo", 2}, {"kotoaQta", 3},
                                               {"dekirudearou", 4}, {"kamo", 5},   {"arieru", 6}};
// Words are compared whole, so "kamo" gives 6 although "takamo", which ends in it, stands earlier
// with code 3.
constexpr PreferenceKeyword kAuxVerbCouldbe[] = {{"arieta", 1},    {"dekita", 2}, {"takamo", 3},
                                                 {"arieru", 4},    {"dekiru", 5}, {"kamo", 6},
                                                 {"kotogaatta", 7}};
constexpr PreferenceKeyword kAuxVerbCouldnot[] = {
    {"dekinakaQta", 1}, {"arienakaQta", 2}, {"dekinai", 3}, {"arienai", 4}};
constexpr PreferenceKeyword kAuxVerbCouldnotbe[] = {{"hazunakaQta", 1}, {"dekinakaQta", 2},
                                                    {"arienakaQta", 3}, {"hazunai", 4},
                                                    {"dekinai", 5},     {"arienai", 6}};
constexpr PreferenceKeyword kAuxVerbMay[] = {{"dekiru", 1}, {"temoyoi", 2}, {"kamo", 3},
                                             {"beki", 4},   {"baai", 5},    {"koto", 6}};
constexpr PreferenceKeyword kAuxVerbMaybe[] = {
    {"kamo", 1}, {"dekiru", 2}, {"temoyoi", 3}, {"baai", 4}, {"koto", 5}};
constexpr PreferenceKeyword kAuxVerbMaynot[] = {{"dekinai", 1}, {"kamo", 2},   {"temoyoi", 3},
                                                {"naranai", 4}, {"ikenai", 5}, {"naibaai", 6},
                                                {"naikoto", 7}};
constexpr PreferenceKeyword kAuxVerbMaynotbe[] = {
    {"kamo", 1},       {"dekinai", 2}, {"temoyoi", 3}, {"tehanaranai", 4},
    {"tehaikenai", 5}, {"naibaai", 6}, {"naikoto", 7}};
constexpr PreferenceKeyword kAuxVerbMight[] = {{"kamo", 1},        {"temoyoi", 2}, {"kamo.ta", 3},
                                               {"temoyokatta", 4}, {"baai", 5},    {"koto", 6}};
// Equal to the Might list in words and codes, but a separate array: a change to one does not reach
// the other.
constexpr PreferenceKeyword kAuxVerbMightbe[] = {{"kamo", 1},        {"temoyoi", 2}, {"kamo.ta", 3},
                                                 {"temoyokatta", 4}, {"baai", 5},    {"koto", 6}};
constexpr PreferenceKeyword kAuxVerbMightnot[] = {{"naikamo", 1},         {"naidemoyoi", 2},
                                                  {"kamosirenakaQta", 3}, {"naidemoyokatta", 4},
                                                  {"naibaai", 5},         {"naikoto", 6}};
// Differs from the Mightnot list only in its first word. "naikamo" is 1 there, but under
// AuxVerbMightnotbe it names no row and decodes to 0.
constexpr PreferenceKeyword kAuxVerbMightnotbe[] = {
    {"kamo", 1},           {"naidemoyoi", 2}, {"kamosirenakaQta", 3},
    {"naidemoyokatta", 4}, {"naibaai", 5},    {"naikoto", 6}};
constexpr PreferenceKeyword kAuxVerbMust[] = {
    {"naranai", 1}, {"ikenai", 2}, {"tigai", 3}, {"hituyou", 4}};
// The same four words as the Must list with other codes: "tigai" is 3 there and 1 here, while
// "hituyou" is 4 in both.
constexpr PreferenceKeyword kAuxVerbMustbe[] = {
    {"tigai", 1}, {"naranai", 2}, {"ikenai", 3}, {"hituyou", 4}};
constexpr PreferenceKeyword kAuxVerbMustnot[] = {
    {"naranai", 1}, {"ikenai", 2}, {"naidekudasai", 3}};
constexpr PreferenceKeyword kAuxVerbMustnotbe[] = {
    {"naranai", 1}, {"ikenai", 2}, {"hazunai", 3}, {"naidekudasai", 4}};
// "zero" is an ordinary keyword with code 3, not the automatic code 0. The Would list lacks it, so
// the same text under AuxVerbWould falls back to 0.
constexpr PreferenceKeyword kAuxVerbWill[] = {{"dearou", 1}, {"darou", 2}, {"zero", 3}};
constexpr PreferenceKeyword kAuxVerbWould[] = {{"dearou", 1}, {"darou", 2}};
constexpr PreferenceKeyword kAuxVerbShall[] = {{"dearou", 1}, {"darou", 2}, {"beki", 3}};
constexpr PreferenceKeyword kAuxVerbShallnot[] = {
    {"dearou", 1}, {"darou", 2}, {"naranai", 3}, {"ikenai", 4}, {"beki", 5}};
constexpr PreferenceKeyword kAuxVerbShould[] = {{"beki", 1}, {"hazu", 2}, {"hituyou", 3}};
constexpr PreferenceKeyword kAuxVerbShouldbe[] = {{"beki", 1}, {"hazu", 2}, {"hituyou", 3}};
constexpr PreferenceKeyword kAuxVerbShouldnot[] = {
    {"nanarai", 1}, {"ikenai", 2}, {"hazunai", 3}, {"naidekudasai", 4}};
constexpr PreferenceKeyword kAuxVerbShouldnotbe[] = {
    {"nanarai", 1}, {"ikenai", 2}, {"hazunai", 3}, {"naidekudasai", 4}};

// Columns are tag, kind, default text, keyword list, initial code and group flag. Rows with a
// default text come first, in the order the default set writes them, so a new default belongs in
// that part. Default text and initial code are independent: the default set writes "Strong" (3)
// for LearningStrength, while a set without the tag decodes to 2. Flag rows leave the initial code
// at 0, and DecodeFlag does not read it. A group flag must name a Flag row of this table, or
// reading the rendering throws.
constexpr PreferenceTag kTags[] = {
    {"LearningDirectory", PreferenceKind::Text, "_PENNAROUSER", {}, 0, nullptr},
    {"UseLearning", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"TranslationSpeed", PreferenceKind::Keyword, "Balanced", kTranslationSpeed, 50, nullptr},
    {"ShowArts", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"Politeness", PreferenceKind::Keyword, "Desu", kPoliteness, 1, nullptr},
    {"AutoSelectAuxVerbCan", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbCould", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbMay", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbMight", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbMust", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbWill", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbWould", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbShall", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"AutoSelectAuxVerbShould", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"TransParenAtEnd", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"ShortenRepeatedLetters", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"TransDialog", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"InputTextDomainType", PreferenceKind::Keyword, "Technical", kInputTextDomainType, 1, nullptr},
    {"LearningStrength", PreferenceKind::Keyword, "Strong", kLearningStrength, 2, nullptr},
    {"AutomaticallyAdjustLearningValuesBasedOnUserActions",
     PreferenceKind::Flag,
     "1",
     {},
     0,
     nullptr},
    {"TheyTransType", PreferenceKind::Keyword, "Any", kTheyTransType, 0, nullptr},
    {"DigitTranslation", PreferenceKind::Keyword, "Unchanged", kDigitTranslation, 2, nullptr},
    {"TranslationOfYou", PreferenceKind::Keyword, "Include", kTranslationOfYou, 0, nullptr},
    {"ShowGLOMs", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"ProperNouns", PreferenceKind::Keyword, "Japanese", kProperNouns, 1, nullptr},
    {"HonorPriority", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"UseFuzzy", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"AllowFuzzyMatchOfAnyFormality", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"FuzzyStrength", PreferenceKind::Keyword, "Closest", kFuzzyStrength, 85, nullptr},
    {"HandleInputEMailPrefixes", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech0", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech1", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech2", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech3", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech4", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech5", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech6", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech7", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech8", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"tech9", PreferenceKind::Flag, "1", {}, 0, nullptr},
    {"UseCurrentNewsDictionary", PreferenceKind::Flag, "0", {}, 0, nullptr},
    {"HTML", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"SGML", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"HTMLBaseURL", PreferenceKind::Text, nullptr, {}, 0, nullptr},
    {"HTMLLinkPrefix", PreferenceKind::Text, nullptr, {}, 0, nullptr},
    {"SGMLPublicDocTypeID", PreferenceKind::Text, nullptr, {}, 0, nullptr},
    {"UseUserSEF", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"UserSEFFile_0", PreferenceKind::Location, nullptr, {}, 0, nullptr},
    {"UsePreEdit", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"PreEditFile_0", PreferenceKind::Location, nullptr, {}, 0, nullptr},
    {"UsePostEdit", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"PostEditFile_0", PreferenceKind::Location, nullptr, {}, 0, nullptr},
    {"tech10", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech11", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech12", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech13", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech14", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech15", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech16", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech17", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech18", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"tech19", PreferenceKind::Flag, nullptr, {}, 0, nullptr},
    {"AuxVerbCan", PreferenceKind::Keyword, nullptr, kAuxVerbCan, 0, "AutoSelectAuxVerbCan"},
    {"AuxVerbCanbe", PreferenceKind::Keyword, nullptr, kAuxVerbCanbe, 0, "AutoSelectAuxVerbCan"},
    {"AuxVerbCannot", PreferenceKind::Keyword, nullptr, kAuxVerbCannot, 0, "AutoSelectAuxVerbCan"},
    {"AuxVerbCannotbe", PreferenceKind::Keyword, nullptr, kAuxVerbCannotbe, 0,
     "AutoSelectAuxVerbCan"},
    {"AuxVerbCould", PreferenceKind::Keyword, nullptr, kAuxVerbCould, 0, "AutoSelectAuxVerbCould"},
    {"AuxVerbCouldbe", PreferenceKind::Keyword, nullptr, kAuxVerbCouldbe, 0,
     "AutoSelectAuxVerbCould"},
    {"AuxVerbCouldnot", PreferenceKind::Keyword, nullptr, kAuxVerbCouldnot, 0,
     "AutoSelectAuxVerbCould"},
    {"AuxVerbCouldnotbe", PreferenceKind::Keyword, nullptr, kAuxVerbCouldnotbe, 0,
     "AutoSelectAuxVerbCould"},
    {"AuxVerbMay", PreferenceKind::Keyword, nullptr, kAuxVerbMay, 0, "AutoSelectAuxVerbMay"},
    {"AuxVerbMaybe", PreferenceKind::Keyword, nullptr, kAuxVerbMaybe, 0, "AutoSelectAuxVerbMay"},
    {"AuxVerbMaynot", PreferenceKind::Keyword, nullptr, kAuxVerbMaynot, 0, "AutoSelectAuxVerbMay"},
    {"AuxVerbMaynotbe", PreferenceKind::Keyword, nullptr, kAuxVerbMaynotbe, 0,
     "AutoSelectAuxVerbMay"},
    {"AuxVerbMight", PreferenceKind::Keyword, nullptr, kAuxVerbMight, 0, "AutoSelectAuxVerbMight"},
    {"AuxVerbMightbe", PreferenceKind::Keyword, nullptr, kAuxVerbMightbe, 0,
     "AutoSelectAuxVerbMight"},
    {"AuxVerbMightnot", PreferenceKind::Keyword, nullptr, kAuxVerbMightnot, 0,
     "AutoSelectAuxVerbMight"},
    {"AuxVerbMightnotbe", PreferenceKind::Keyword, nullptr, kAuxVerbMightnotbe, 0,
     "AutoSelectAuxVerbMight"},
    {"AuxVerbMust", PreferenceKind::Keyword, nullptr, kAuxVerbMust, 0, "AutoSelectAuxVerbMust"},
    {"AuxVerbMustbe", PreferenceKind::Keyword, nullptr, kAuxVerbMustbe, 0, "AutoSelectAuxVerbMust"},
    {"AuxVerbMustnot", PreferenceKind::Keyword, nullptr, kAuxVerbMustnot, 0,
     "AutoSelectAuxVerbMust"},
    {"AuxVerbMustnotbe", PreferenceKind::Keyword, nullptr, kAuxVerbMustnotbe, 0,
     "AutoSelectAuxVerbMust"},
    {"AuxVerbWill", PreferenceKind::Keyword, nullptr, kAuxVerbWill, 0, "AutoSelectAuxVerbWill"},
    {"AuxVerbWould", PreferenceKind::Keyword, nullptr, kAuxVerbWould, 0, "AutoSelectAuxVerbWould"},
    {"AuxVerbShall", PreferenceKind::Keyword, nullptr, kAuxVerbShall, 0, "AutoSelectAuxVerbShall"},
    {"AuxVerbShallnot", PreferenceKind::Keyword, nullptr, kAuxVerbShallnot, 0,
     "AutoSelectAuxVerbShall"},
    {"AuxVerbShould", PreferenceKind::Keyword, nullptr, kAuxVerbShould, 0,
     "AutoSelectAuxVerbShould"},
    {"AuxVerbShouldbe", PreferenceKind::Keyword, nullptr, kAuxVerbShouldbe, 0,
     "AutoSelectAuxVerbShould"},
    {"AuxVerbShouldnot", PreferenceKind::Keyword, nullptr, kAuxVerbShouldnot, 0,
     "AutoSelectAuxVerbShould"},
    {"AuxVerbShouldnotbe", PreferenceKind::Keyword, nullptr, kAuxVerbShouldnotbe, 0,
     "AutoSelectAuxVerbShould"},
};

// Guards the Read functions against a tag used with the wrong kind. Asking for "Politeness" as a
// flag throws just as an unknown tag does, instead of decoding a keyword as a number.
const PreferenceTag& EntryOf(std::string_view tag, PreferenceKind kind) {
    const PreferenceTag* entry = FindPreferenceTag(tag);
    if (entry == nullptr || entry->kind != kind) {
        // The view is copied into a string because it cannot be appended to the message directly
        // and may have no terminator.
        throw std::invalid_argument("not a preference of that kind: " + std::string(tag));
    }
    return *entry;
}

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run and callers
// must not free anything.
std::span<const PreferenceTag> PreferenceVocabulary() {
    return kTags;
}

// A linear scan that compares exactly, so "html" does not find "HTML". The first match wins, which
// would hide a second row with the same tag. The returned pointer refers into kTags and stays
// valid.
const PreferenceTag* FindPreferenceTag(std::string_view tag) {
    for (const PreferenceTag& entry : kTags) {
        if (tag == entry.tag) return &entry;
    }
    return nullptr;
}

// Works on the entry and text alone and ignores the group flag; ReadKeywordPreference applies
// that. For TranslationSpeed, "best" gives 0, while "Slow" matches no row and gives the initial
// 50.
int DecodeKeyword(const PreferenceTag& entry, std::string_view value) {
    // No list holds an empty word, so this shortcut gives the same result as falling through the
    // loop.
    if (value.empty()) return entry.initial;
    for (const PreferenceKeyword& keyword : entry.keywords) {
        if (EqualsIgnoringAsciiCase(value, std::string_view(keyword.word))) return keyword.code;
    }
    // A modal rendering no keyword names is automatic (0), its initial code.
    return entry.initial;
}

// An absent tag does not take the default set's text: UseLearning is written as "1" by default,
// yet an empty value for it is off.
bool DecodeFlag(const PreferenceTag& entry, std::string_view value) {
    // The exception is picked by name, so renaming that row in kTags means changing this text too.
    // It covers only the empty value: "0" still turns the tag off.
    if (value.empty()) return std::string_view(entry.tag) == "HandleInputEMailPrefixes";
    // strtol needs a terminated string, which a view does not promise, hence the copy. It reads
    // leading digits and stops at the first other character: "12abc" gives 12 and is on, "-1" is
    // on, while "yes", "true" and "0.5" give 0 and are off.
    return std::strtol(std::string(value).c_str(), nullptr, 10) != 0;
}

bool ReadFlagPreference(const PreferencesAccessor& preferences, std::string_view tag) {
    const PreferenceTag& entry = EntryOf(tag, PreferenceKind::Flag);
    // The accessor gets the table's own spelling, a terminated literal, rather than the caller's
    // view.
    return DecodeFlag(entry, preferences.GetPreferenceA(entry.tag));
}

// With AuxVerbCan holding "kamo", the result is 0 while AutoSelectAuxVerbCan is "1", and 2 once
// that flag is "0" or absent. A 0 for a rendering tag thus means automatic, whether the flag, a
// missing value or an unknown word caused it.
int ReadKeywordPreference(const PreferencesAccessor& preferences, std::string_view tag) {
    const PreferenceTag& entry = EntryOf(tag, PreferenceKind::Keyword);
    // The null test comes first because tags outside the modal groups, such as Politeness, have no
    // flag to read. The nested call reads a flag row, which has no group of its own, so the lookup
    // goes one level deep.
    if (entry.modalGroupFlag != nullptr && ReadFlagPreference(preferences, entry.modalGroupFlag)) {
        return 0;
    }
    return DecodeKeyword(entry, preferences.GetPreferenceA(entry.tag));
}

}  // namespace pennaro
