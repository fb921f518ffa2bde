#pragma once
// The phrase text of a user entry: how its translation takes its complements,
// in the notation of entry patterns (engine/ej/fixups/EntryPattern.h), for
// example "(NP* :+wo:Acc)" for a transitive verb whose object takes を. It
// is made from the entry's category and its postpositions (code page 932
// kana, or romaji typed in ASCII). Also the kana postposition menus that the
// entry editor offers per category.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/userdict/UserEntryCategory.h"

namespace pennaro {

// Every formatted slot text and phrase is at most this long.
inline constexpr std::size_t kMaxUserEntryPhraseBytes = 2047;

// The entry cannot be compiled: its category has no phrase pattern (a
// sub-type not applicable or out of range), or the phrase would be longer
// than kMaxUserEntryPhraseBytes. Validation reports both before an entry is
// stored, so only unvalidated entries meet it.
class UserEntryPhraseError : public std::runtime_error {
  public:
    enum Reason { kNoPattern, kTooLong };
    UserEntryPhraseError(Reason reason, const std::string& what)
        : std::runtime_error(what), reason_(reason) {}
    Reason GetReason() const { return reason_; }

  private:
    Reason reason_;
};

// The order of phrase patterns: part of speech, then the sub-type that
// belongs to it, then form; fields of other parts of speech take no part.
bool UserEntryCategoryLess(const UserEntryCategory& a, const UserEntryCategory& b);

// Romanised postposition -> slot text; a postposition without a row takes
// the default format (a table without one gives the empty text).
struct PostpositionPatternTable {
    const char* defaultFormat;  // null: none
    std::map<std::string, std::string> rows;

    std::string FormatSlot(std::string_view postposition) const;
};

struct PhrasePattern {
    std::string format;
    const PostpositionPatternTable* table;
    int slots;

    // Missing postpositions count as empty ones; extra ones are ignored.
    std::string Format(const std::vector<std::string>& postpositions) const;
};

// The pattern of a category (its form ignored); null when it has none.
const PhrasePattern* FindPhrasePattern(UserEntryCategory category);

// The phrase of an entry of that category with those postpositions. Throws
// UserEntryPhraseError.
std::string CompileUserEntryPhrase(UserEntryCategory category,
                                   const std::vector<std::string>& postpositions);

// The romanised form of a postposition: ASCII romaji as typed, kana through
// the kana table; a text with '<' or '>' gives "wo"; a text without a
// romanisation (kanji), or ASCII that is no plain romaji (capitals, signs
// the notation reserves), is carried whole as "wo<text>".
std::string PostpositionToRomaji(std::string_view postposition);

// Whether the postposition's slot text stays within the notation's limits
// (60 bytes of romaji, 62 bytes carried between '<' and '>').
bool PostpositionFitsNotation(std::string_view postposition);

// The kana postpositions offered for a category: the general list (verbs
// that take an object or a preposition, adjectives with a preposition), the
// reporting list (reporting verbs) or the empty list.
const std::vector<std::string>& GetKanaPostpositionMenu(const UserEntryCategory& category);

}  // namespace pennaro
