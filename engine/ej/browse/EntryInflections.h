#pragma once
// The inflected forms behind the browsing names of one dictionary entry:
// which fine parts of speech of an inflection group an English inflection
// name selects, their source texts, and the Japanese form of a translation
// for a conjugation code. The entry objects answer their inflection
// properties through these.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro::browse {

// The forms of `base`'s inflection group (the base itself included, in the
// group's order) that are not suppressed and whose inflection feature code
// the name selects (InflectionNameSelects).
std::vector<FinePOS_EX> FinePOSesForInflection(const FinePOS_EX& base, std::u16string_view name);

// The source text of each of those forms, in order.
std::vector<std::u16string> InflectedSourceTexts(const FinePOS_EX& base, std::u16string_view name);

// The translation of `paraphrase` in the named Japanese form ("Cont",
// "Neg", ...): its stored text without markers, conjugated for its Japanese
// category and the translation class of its fine part of speech.
std::u16string GenerateJapaneseInflection(const Paraphrase_EX& paraphrase,
                                          std::string_view conjugationCode);

}  // namespace pennaro::browse
