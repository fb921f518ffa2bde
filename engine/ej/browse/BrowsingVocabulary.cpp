#include "engine/ej/browse/BrowsingVocabulary.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/ej/userdict/SemanticCategories.h"

namespace pennaro::browse {

namespace {

struct PosNames {
    std::u16string_view pos;
    std::initializer_list<std::u16string_view> names;
};

NameList NamesOf(std::initializer_list<PosNames> table, std::u16string_view pos) {
    for (const PosNames& row : table) {
        if (row.pos == pos) return NameList(row.names.begin(), row.names.end());
    }
    return {};
}

}  // namespace

const NameList& PartOfSpeechNames() {
    static const NameList names = {u"Noun",
                                   u"Verb",
                                   u"Adjective",
                                   u"Adverb",
                                   u"Preposition",
                                   u"Conjunction",
                                   u"Prepositional Phrase",
                                   u"Special"};
    return names;
}

NameList SourceInflectionNamesForPOS(std::u16string_view pos) {
    return NamesOf(
        {{u"Noun", {u"Singular", u"Plural"}},
         {u"Verb",
          {u"Infinitive", u"Past", u"Past Participle", u"3rd Person", u"Present Participle"}},
         {u"Adjective", {u"Adjective Base Form"}},
         {u"Adverb", {u"Adverb Base Form"}},
         {u"Preposition", {u"Preposition Base Form"}},
         {u"Conjunction", {u"Conjunction Base Form"}},
         {u"Prepositional Phrase", {u"Prepositional Phrase Base Form"}},
         {u"Special", {u"Special POS"}}},
        pos);
}

NameList TranslationInflectionNamesForPOS(std::u16string_view pos) {
    return NamesOf({{u"Noun", {u"Noun Base Form"}},
                    {u"Verb",
                     {u"Verb Base Form", u"Verb Present", u"Past", u"Verb Negative",
                      u"Verb TE Form", u"Verb Causative", u"Verb Passive"}},
                    // The fifth place repeats the third: the list keeps its seven
                    // places because clients address it by position.
                    {u"Adjective",
                     {u"Adjective Base Form", u"Adjective Present", u"Adjective Past",
                      u"Adjective Attributive", u"Adjective Past", u"Adjective Negative",
                      u"Adjective Past Negative"}},
                    {u"Adverb", {u"Adverb Base Form"}},
                    {u"Preposition", {u"Preposition Base Form"}},
                    {u"Conjunction", {u"Conjunction Base Form"}},
                    {u"Prepositional Phrase",
                     {u"Prepositional Phrase Base Form", u"Prepositional Phrase Past"}},
                    {u"Special", {u"Special POS"}}},
                   pos);
}

NameList SemanticSlotNamesForPOS(std::u16string_view pos) {
    return NamesOf({{u"Noun", {u"1"}},
                    {u"Preposition", {u"1"}},
                    {u"Verb", {u"1", u"2", u"3"}},
                    {u"Adjective", {u"1", u"2"}}},
                   pos);
}

bool IsSourceInflectionShownByDefault(std::u16string_view) {
    return true;
}

bool IsTranslationInflectionShownByDefault(std::u16string_view inflectionName) {
    static constexpr std::array<std::u16string_view, 13> shown = {u"Noun Base Form",
                                                                  u"Verb Base Form",
                                                                  u"Verb Present",
                                                                  u"Past",
                                                                  u"Adjective Base Form",
                                                                  u"Adjective Present",
                                                                  u"Adjective Past",
                                                                  u"Adjective Attributive",
                                                                  u"Adverb Base Form",
                                                                  u"Preposition Base Form",
                                                                  u"Conjunction Base Form",
                                                                  u"Prepositional Phrase Base Form",
                                                                  u"Special POS"};
    return std::find(shown.begin(), shown.end(), inflectionName) != shown.end();
}

NameList SemanticAtomNames() {
    NameList names;
    const int count = SemanticCategoryCount();
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names.push_back(SemanticCategoryNameAt(i));
    return names;
}

}  // namespace pennaro::browse
