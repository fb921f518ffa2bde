/*
 * Maps the category of a user entry's form to a row of one fixed table, which gives the row's
 * template name and translation class. The table is built at compile time and is read-only
 * afterwards, so lookups share no changing state. A search takes the first row whose category is
 * equal in every field and whose past participle and noun rules admit the form. Callers get the
 * row's index, so the order of the rows is part of the result.
 */
#include "engine/ej/userdict/UserEntryCodeTable.h"

#include <array>

#include "engine/ej/userdict/UDEntryInOSS_EX.h"

namespace pennaro {
namespace {

constexpr auto kAny = PastParticipleRule::Always;
constexpr auto kOwnPpl = PastParticipleRule::OwnPastParticiple;
constexpr auto kPastIsPpl = PastParticipleRule::PastIsPastParticiple;

constexpr UserEntryCategory Category(int pos, int form = 0, int verb = 0, int preposition = 0,
                                     int adjective = 0) {
    return {pos, form, verb, preposition, adjective};
}

// Leaves the past participle rule at Always; BuildTable overwrites it for the verb rows.
constexpr UserEntryCode Row(UserEntryCategory category, int translationClass, const char* name,
                            NounRule nounRule = NounRule::Always) {
    return {category, translationClass, name, kAny, nounRule};
}

// The six rows of a verb sub-type, in the fixed order: base form, third
// person, past (own past participle), past participle only, gerund, past that
// is also the past participle. Every verb row has translation class 3.
// A plain verb's rows name the user-entry templates ("UD_"), never those of
// guessed words: a guessed word's template weighs it down so that every
// dictionary reading wins over it, which would hide a user's verb in its
// third person and its past forms.
struct VerbGroup {
    int subtype;
    const char* names[6];
};

// The order of the groups fixes the row numbers and does not follow the sub-type values: VI (5)
// comes first. Group g starts at row 7 + 6 * g, so VT, group 1, has rows 13 to 18.
constexpr VerbGroup kVerbGroups[9] = {
    {AdvancedVerbSubtype::VI,
     {"UD_INTR", "UD_INTR_3RD", "UD_INTR_PAST", "UD_INTR_PPL_ONLY", "UD_INTR_GERUND", "UD_INTR_PPL"}},
    {AdvancedVerbSubtype::VT,
     {"UD_TRANS", "UD_TRANS_3RD", "UD_TRANS_PAST", "UD_TRANS_PPL_ONLY", "UD_TRANS_GERUND",
      "UD_TRANS_PPL"}},
    {AdvancedVerbSubtype::VI_prep,
     {"INTR_PREP_INF", "INTR_PREP_3RD", "INTR_PREP_PAST", "INTR_PREP_PPL_ONLY",
      "INTR_PREP_GERUND", "INTR_PREP_PPL"}},
    {AdvancedVerbSubtype::VT_prep,
     {"TRANS_PREP_INF", "TRANS_PREP_3RD", "TRANS_PREP_PAST", "TRANS_PREP_PPL_ONLY",
      "TRANS_PREP_GERUND", "TRANS_PREP_PPL"}},
    {AdvancedVerbSubtype::VI_part,
     {"INTR_PART_INF", "INTR_PART_3RD", "INTR_PART_PAST", "INTR_PART_PPL_ONLY",
      "INTR_PART_GERUND", "INTR_PART_PPL"}},
    {AdvancedVerbSubtype::VT_part,
     {"TRANS_PART_INF", "TRANS_PART_3RD", "TRANS_PART_PAST", "TRANS_PART_PPL_ONLY",
      "TRANS_PART_GERUND", "TRANS_PART_PPL"}},
    {AdvancedVerbSubtype::VI_part_prep,
     {"INTR_PART_PREP_INF", "INTR_PART_PREP_3RD", "INTR_PART_PREP_PAST",
      "INTR_PART_PREP_PPL_ONLY", "INTR_PART_PREP_GERUND", "INTR_PART_PREP_PPL"}},
    {AdvancedVerbSubtype::VT_part_prep,
     {"TRANS_PART_PREP_INF", "TRANS_PART_PREP_3RD", "TRANS_PART_PREP_PAST",
      "TRANS_PART_PREP_PPL_ONLY", "TRANS_PART_PREP_GERUND", "TRANS_PART_PREP_PPL"}},
    {AdvancedVerbSubtype::VReporting,
     {"INTR_REPORTING_INF", "INTR_REPORTING_3RD", "INTR_REPORTING_PAST",
      "INTR_REPORTING_PPL_ONLY", "INTR_REPORTING_GERUND", "INTR_REPORTING_PPL"}},
};

// Rows 0 to 6 are adjectives, the adverb and nouns, 7 to 60 the verbs, 61 to 64 the rest. A row
// inserted in the middle shifts the index of every later one.
constexpr std::array<UserEntryCode, kUserEntryCodeCount> BuildTable() {
    using namespace UserEntryPOS;
    std::array<UserEntryCode, kUserEntryCodeCount> rows{};
    int i = 0;
    rows[i++] = Row(Category(Adjective, 0, 0, 0, AdjectiveType::Adj_plain), 0, "UD_ADJ");
    rows[i++] = Row(Category(Adjective, 0, 0, 0, AdjectiveType::Adj_prep), 0, "ADJ_PREP");
    rows[i++] = Row(Category(Adverb), 1, "UD_ADV");
    rows[i++] = Row(Category(Noun, UserEntryForm::Singular), 2, "UD_N", NounRule::Other);
    rows[i++] = Row(Category(Noun, UserEntryForm::Plural), 2, "UD_PL_N", NounRule::Other);
    rows[i++] = Row(Category(Noun, UserEntryForm::Singular), 2, "UD_PN_SING", NounRule::Capitalised);
    rows[i++] = Row(Category(Noun, UserEntryForm::Plural), 2, "UD_PN_PL", NounRule::Capitalised);
    // Past stands twice, at positions 2 and 5; the rules below make the two exclude each other. A
    // VT past form gets row 15 when the entry has its own past participle, and row 18 when it has
    // none.
    constexpr int kForms[6] = {UserEntryForm::Base,           UserEntryForm::ThirdPerson,
                               UserEntryForm::Past,           UserEntryForm::PastParticiple,
                               UserEntryForm::Gerund,         UserEntryForm::Past};
    constexpr PastParticipleRule kRules[6] = {kAny, kAny, kOwnPpl, kOwnPpl, kAny, kPastIsPpl};
    for (const VerbGroup& group : kVerbGroups) {
        for (int k = 0; k < 6; ++k) {
            rows[i] = Row(Category(Verb, kForms[k], group.subtype), 3, group.names[k]);
            rows[i++].pastParticipleRule = kRules[k];
        }
    }
    rows[i++] = Row(Category(Conjunction), 4, "CONJ");
    rows[i++] = Row(Category(Preposition, 0, 0, PrepositionType::Adjectivish), 5, "PREPADJ");
    rows[i++] = Row(Category(Preposition, 0, 0, PrepositionType::Adverbish), 6, "PREPADV");
    rows[i++] = Row(Category(PrepositionalPhrase), 0, "PP");
    return rows;
}

constexpr auto kTable = BuildTable();
// 7 + 9 * 6 + 4 makes 65 rows, so index 64 is the last one written. A change in the number of rows
// has to be matched here and in kUserEntryCodeCount.
static_assert(kTable[64].codeName != nullptr, "every row of the code table is filled");

// Tells apart rows with equal categories. Rows whose rules are both Always pass whatever the flags
// are.
bool RuleAdmits(const UserEntryCode& row, bool capitalised, bool hasOwnPastParticiple) {
    if (row.pastParticipleRule == PastParticipleRule::OwnPastParticiple && !hasOwnPastParticiple)
        return false;
    if (row.pastParticipleRule == PastParticipleRule::PastIsPastParticiple && hasOwnPastParticiple)
        return false;
    if (row.nounRule == NounRule::Capitalised && !capitalised) return false;
    if (row.nounRule == NounRule::Other && capitalised) return false;
    return true;
}

}  // namespace

std::span<const UserEntryCode> UserEntryCodeTable() { return kTable; }

int TranslationClassOfCategory(int partOfSpeech, int verbSubtype, int prepositionType,
                               int adjectiveType) {
    // Form 0 is enough, since each kind has a row with form 0 and a kind's rows share one class.
    // The noun and participle rules can therefore be ignored. Sub-types must fit exactly: a verb
    // with sub-type 0 gives -1.
    const UserEntryCategory wanted{partOfSpeech, 0, verbSubtype, prepositionType, adjectiveType};
    for (const UserEntryCode& row : kTable)
        if (row.category == wanted) return row.translationClass;
    return -1;
}

// Looks at the first character only and knows only ASCII capitals; an accented or full-width
// capital counts as not capitalised.
bool IsCapitalisedForm(std::u16string_view form) {
    return !form.empty() && form[0] >= u'A' && form[0] <= u'Z';
}

std::optional<int> FindUserEntryCodeRow(const UserEntryCategory& category, bool capitalised,
                                        bool hasOwnPastParticiple) {
    // A filled past participle slot counts only for verbs.
    const bool ownPpl = category.partOfSpeech == UserEntryPOS::Verb && hasOwnPastParticiple;
    for (int i = 0; i < kUserEntryCodeCount; ++i) {
        if (!RuleAdmits(kTable[i], capitalised, ownPpl)) continue;
        if (kTable[i].category == category) return i;
    }
    // Reached, for example, by a verb's past participle form when the entry has no own past
    // participle, as the only rows for that form demand one.
    return std::nullopt;
}

std::optional<int> FindUserEntryCodeRow(const UDEntryInOSS_EX& entry, int form) {
    // Checked first, because the form is then used to pick a slot of the entry.
    if (form < 0 || form >= kUDEntryFormSlots) return std::nullopt;
    return FindUserEntryCodeRow(entry.CategoryOfForm(form), IsCapitalisedForm(entry.SourceForm(form)),
                                !entry.SourceForm(UserEntryForm::PastParticiple).empty());
}

}  // namespace pennaro
