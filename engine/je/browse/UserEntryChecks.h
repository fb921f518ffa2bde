#pragma once
// The checks a J-to-E user entry passes before it is stored: the Japanese
// headword (present, double-byte only, at most 39 characters, its written
// form right for the part of speech and conjugation class), the library
// attributes the library allows for the word, the English translations
// (present, at most 131 characters, ASCII only, none of "{}()/\;", no word
// over 39 characters), and the part of speech the library allows for the
// headword. The first failing check decides the outcome. A nominal
// adjective entered with the ending "な" is rewritten to end in "だ".
//
// The entry is read through its interfaces; the library is asked through
// the manager's editor-helper face. A failing interface call is thrown as a
// `long` HRESULT.
#include <string>
#include <string_view>

#include "engine/common/UDTranslationErrorHelper.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

// Why an entry was refused: severity 3, the error code (162 empty headword,
// 126 single-byte characters in it, 154 part of speech not allowed, 199 any
// other fault, whose messages say which) and the field.
struct CheckOutcome {
    LONG severity = 0;
    LONG errorCode = 0;
    LONG fieldCode = 0;
    std::u16string whichInflection;
    std::u16string miscData;
    UILanguageMessages messages;  // three for code 199: English, Japanese, Spanish
};

bool ValidateJEUserEntry(IDispatch* entry, IDictionaryBrowsing_JEUDEditorHelper* helper, CheckOutcome& outcome);

// The two outcomes of the duplicate check (both false).
bool ReportDuplicateEntry(CheckOutcome& outcome);
bool ReportDuplicateCheckFailure(CheckOutcome& outcome);

// The names a translation field goes by in the messages, one per language.
struct FieldNames {
    std::u16string_view english, japanese, spanish;
};
inline constexpr FieldNames kPlainField{u"English", u"英語", u"English"};
inline constexpr FieldNames kNounTranslationField{u"English (noun)", u"名詞の英語", u"English (noun)"};
inline constexpr FieldNames kVerbTranslationField{u"English (verb)", u"動詞の英語", u"English (verb)"};
inline constexpr FieldNames kAdverbialTranslationField{u"adv.", u"連用形の訳語", u"adv."};

bool CheckTranslationText(std::u16string_view text, const FieldNames& field, CheckOutcome& outcome);

// Character tests in the text's code page 932 form (a character the code
// page cannot hold counts as a single byte); the forbidden characters are
// tested on the text itself.
bool ContainsSingleByteCharacter(std::u16string_view text);
bool ContainsDoubleByteCharacter(std::u16string_view text);
bool ContainsHalfWidthKatakana(std::u16string_view text);
bool ContainsForbiddenCharacter(std::u16string_view text);

}  // namespace pennaro::je::browse
