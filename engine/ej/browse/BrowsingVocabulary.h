#pragma once
// The names through which the dictionary programs see E-to-J entries: the
// parts of speech, the inflections and semantic slots of each, and which
// translation inflections are shown by default. Every list is constant;
// names compare exactly, code unit by code unit. The entry objects copy and
// compare entries by these same lists.
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::browse {

using NameList = std::vector<std::u16string>;

// "Noun", "Verb", "Adjective", "Adverb", "Preposition", "Conjunction",
// "Prepositional Phrase", "Special": the same list for both sides.
const NameList& PartOfSpeechNames();

// English inflections of a part of speech, base form first; none for a name
// outside PartOfSpeechNames.
NameList SourceInflectionNamesForPOS(std::u16string_view pos);
// Japanese inflections of a part of speech, base form first; none for a name
// outside PartOfSpeechNames. Adjectives keep seven places although the fifth
// repeats "Adjective Past": clients may address the list by position.
NameList TranslationInflectionNamesForPOS(std::u16string_view pos);
// "1", "2", "3" or a prefix of them: three for verbs, two for adjectives, one
// for nouns and prepositions, none otherwise.
NameList SemanticSlotNamesForPOS(std::u16string_view pos);

// Every source inflection is shown by default, known or not.
bool IsSourceInflectionShownByDefault(std::u16string_view inflectionName);
// The base forms and the plain present and past forms (thirteen names).
bool IsTranslationInflectionShownByDefault(std::u16string_view inflectionName);

// The names of the engine's semantic categories, in name order.
NameList SemanticAtomNames();

}  // namespace pennaro::browse
