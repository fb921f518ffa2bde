#pragma once
// The numeric part-of-speech codes that dictionaries store, the Japanese
// conjugation class codes, and the conversions between them and the category
// and Japanese part-of-speech name lists.
#include <string_view>

namespace pennaro {

inline constexpr int kPOSCodeRowCount = 610;
inline constexpr int kJapaneseClassCodeCount = 63;

// The code a category index stands for in dictionaries; 1 when its name has
// no code (or the index has no name).
int CategoryIndexToPOSCode(int index);

// The name of a part-of-speech code; the empty text when no row has it.
const char* POSCodeName(int code);

// The category index of a part-of-speech code: 0 when the code has no name,
// the code itself when its name is not in the category list.
int POSCodeToListIndex(int code);

// Translation classes of the user-entry code table.
enum TranslationClass : int {
    kTranslationClassNone = -1,
    kTranslationClassAdjective = 0,
    kTranslationClassAdverb = 1,
    kTranslationClassNoun = 2,
    kTranslationClassVerb = 3,
    kTranslationClassPreposition = 5,
};

// The translation class of a category, from its name; -1 for indexes without
// a name (those of kFirstUnlistedCategory and above included).
int TranslationClassOfCategoryIndex(int index);

// The name of a Japanese class code 1..63 without its colon ("VCk" for 54);
// the empty text for other codes.
const char* JapaneseClassCodeName(int code);

// The position of a Japanese class code's name in the Japanese part-of-speech
// name list; the code itself when the name is not listed.
int JapaneseClassCodeToListIndex(int code);

// The code of a class name given with its colon (":VCk" gives 54); 0 when absent.
int JapaneseClassCodeOfName(std::string_view name);

// The number clients receive for a Japanese part of speech: the code of its
// class name, 1 to 63, 0 when absent. The class names carry a leading colon
// that the run-time part-of-speech names lack, so the names are compared
// without it ("VCk" and ":VCk" both give 54); compared as written, no
// run-time name would ever be found and every word would be sent with 0.
int JapanesePOSNumber(std::string_view name);

}  // namespace pennaro
