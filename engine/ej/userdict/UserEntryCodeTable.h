#pragma once
// The user-entry code table: 65 rows, each joining the category of a user
// entry's source form, the code name under which the word templates describe
// that kind of word, and the translation class that selects the Japanese
// ending patterns of its translation. Where rows share a category, the first
// row in index order that its rules admit wins, so the order is fixed.
#include <optional>
#include <span>
#include <string_view>

#include "engine/ej/userdict/UserEntryCategory.h"

namespace pennaro {

class UDEntryInOSS_EX;

// When a row applies to a verb's past participle.
enum class PastParticipleRule : int {
    Always = 0,
    OwnPastParticiple = 1,    // only a verb that has its own past participle
    PastIsPastParticiple = 2, // only a verb whose past participle is its past
};

// When a row applies to a noun's form.
enum class NounRule : int {
    Always = 0,
    Capitalised = 1,  // a form beginning with an ASCII capital (a proper noun)
    Other = 2,        // any other form (a common noun)
};

struct UserEntryCode {
    UserEntryCategory category;
    int translationClass;
    const char* codeName;
    PastParticipleRule pastParticipleRule;
    NounRule nounRule;
};

inline constexpr int kUserEntryCodeCount = 65;

// The rows in index order.
std::span<const UserEntryCode> UserEntryCodeTable();

// The translation class of the first row with that category in form 0 (the
// rules not applied); -1 when no row has it.
int TranslationClassOfCategory(int partOfSpeech, int verbSubtype, int prepositionType,
                               int adjectiveType);

// A form counts as capitalised when its first character is an ASCII capital
// letter A-Z.
bool IsCapitalisedForm(std::u16string_view form);

// The index of the first row whose rules admit the form and whose category
// equals `category` (form included); nullopt when no row does.
// `hasOwnPastParticiple` only matters for verbs.
std::optional<int> FindUserEntryCodeRow(const UserEntryCategory& category, bool capitalised,
                                        bool hasOwnPastParticiple);

// The row of an entry's source form: the form's category, whether the form
// is capitalised, and for a verb whether its past participle is given.
std::optional<int> FindUserEntryCodeRow(const UDEntryInOSS_EX& entry, int form);

}  // namespace pennaro
