#pragma once
// The coarse class of a Japanese part of speech, which decides whether and by
// which table a word conjugates.
#include <string_view>

namespace pennaro {

enum JapanesePOSClassValue : int {
    kJapaneseNoun = 1,
    kJapaneseVerb = 2,           // the verb table
    kJapaneseAdjectiveLike = 3,  // the adjective-like table
    kJapaneseAdverb = 4,
    kJapaneseParticle = 5,
    kJapaneseOther = 6,
};

// 1 to 6 from the part-of-speech name.
int JapanesePOSClassOfName(std::string_view name);

// 1 to 6 for the name at a position of the Japanese part-of-speech name list;
// a position outside the list counts as other (6).
int JapanesePOSClass(int runTimeIndex);
inline int JapaneseCategoryTableKind(int japaneseCategoryIndex) {
    return JapanesePOSClass(japaneseCategoryIndex);
}

}  // namespace pennaro
