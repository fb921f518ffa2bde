#pragma once
// The coarse class of a Japanese part of speech, which decides whether and by
// which table a word conjugates.
#include <string_view>

namespace pennaro {

enum JapanesePOSClassValue : int {
  kJapaneseNoun = 1,
  kJapaneseVerb = 2,          // the verb table
  kJapaneseAdjectiveLike = 3, // the adjective-like table
  kJapaneseAdverb = 4,
  kJapaneseParticle = 5,
  kJapaneseOther = 6,
};

// 1 to 6 from the part-of-speech name.
int JapanesePOSClassOfName(std::string_view name);

}  // namespace pennaro
