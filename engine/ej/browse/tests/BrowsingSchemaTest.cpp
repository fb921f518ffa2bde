#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ej/browse/BrowsingVocabulary.h"
#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/common/StringListFromVariant.h"
#include "engine/ej/userdict/SemanticCategories.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"

namespace pennaro::browse {
namespace {

using Names = std::vector<std::u16string>;

ComPtr<IDictionaryBrowsingSchema> MakeSchema() {
    ComPtr<IDispatch> made;
    EXPECT_EQ(CreateDictionaryBrowsingSchema(&made), S_OK);
    ComPtr<IDictionaryBrowsingSchema> schema;
    if (made)
        made->QueryInterface(IID_IDictionaryBrowsingSchema, reinterpret_cast<void**>(&schema));
    return schema;
}

// The names of a list answer, checking that it is an array of BSTR with
// lower bound 0.
Names ListOf(HRESULT hr, const Variant& list) {
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
    LONG lower = -1;
    if (list.vt == (VT_ARRAY | VT_BSTR)) {
        EXPECT_EQ(SafeArrayGetLBound(list.parray, 1, &lower), S_OK);
    }
    EXPECT_EQ(lower, 0);
    return list.vt == (VT_ARRAY | VT_BSTR) ? StringListFromVariant(list) : Names{u"(no list)"};
}

enum class PosList { SourceInflections, TranslationInflections, SemanticSlots };

Names Ask(IDictionaryBrowsingSchema* schema, PosList which, std::u16string_view pos) {
    Bstr name(pos);
    Variant list;
    HRESULT hr = E_FAIL;
    switch (which) {
        case PosList::SourceInflections:
            hr = schema->get_SourceInflectionNames(name.Get(), &list);
            break;
        case PosList::TranslationInflections:
            hr = schema->get_TranslationInflectionNames(name.Get(), &list);
            break;
        case PosList::SemanticSlots:
            hr = schema->get_SemanticSlotNames(name.Get(), &list);
            break;
    }
    return ListOf(hr, list);
}

TEST(BrowsingSchemaTest, ListsByPartOfSpeech) {
    const struct {
        PosList which;
        std::u16string_view pos;
        Names expected;
    } cases[] = {
        {PosList::SourceInflections, u"Noun", {u"Singular", u"Plural"}},
        {PosList::SourceInflections, u"noun", {}},
        {PosList::SourceInflections, u"", {}},
        {PosList::SourceInflections, u"Adjective Phrase", {}},
        {PosList::SourceInflections,
         u"Verb",
         {u"Infinitive", u"Past", u"Past Participle", u"3rd Person", u"Present Participle"}},
        {PosList::SourceInflections, u"Special", {u"Special POS"}},
        {PosList::TranslationInflections,
         u"Verb",
         {u"Verb Base Form", u"Verb Present", u"Past", u"Verb Negative", u"Verb TE Form",
          u"Verb Causative", u"Verb Passive"}},
        // Seven places, the fifth repeating the third.
        {PosList::TranslationInflections,
         u"Adjective",
         {u"Adjective Base Form", u"Adjective Present", u"Adjective Past", u"Adjective Attributive",
          u"Adjective Past", u"Adjective Negative", u"Adjective Past Negative"}},
        {PosList::TranslationInflections,
         u"Prepositional Phrase",
         {u"Prepositional Phrase Base Form", u"Prepositional Phrase Past"}},
        {PosList::TranslationInflections, u"Noun", {u"Noun Base Form"}},
        {PosList::TranslationInflections, u"verb", {}},
        {PosList::SemanticSlots, u"Adverb", {}},
        {PosList::SemanticSlots, u"Verb", {u"1", u"2", u"3"}},
        {PosList::SemanticSlots, u"Adjective", {u"1", u"2"}},
        {PosList::SemanticSlots, u"Noun", {u"1"}},
        {PosList::SemanticSlots, u"Preposition", {u"1"}},
        {PosList::SemanticSlots, u"Special", {}},
    };
    ComPtr<IDictionaryBrowsingSchema> schema = MakeSchema();
    ASSERT_TRUE(schema);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pos.begin(), c.pos.end()) + " list " +
                     std::to_string(static_cast<int>(c.which)));
        EXPECT_EQ(Ask(schema.Get(), c.which, c.pos), c.expected);
    }
}

TEST(BrowsingSchemaTest, PreferredShownAnswers) {
    const struct {
        bool source;
        std::u16string_view name;
        LONG shown;
    } cases[] = {
        {false, u"Past", 1},
        {false, u"Verb Negative", 0},
        {false, u"No Such Form", 0},
        {false, u"Special POS", 1},
        {false, u"Adjective Past Negative", 0},
        {false, u"past", 0},
        {true, u"No Such Form", 1},
        {true, u"Plural", 1},
        {true, u"", 1},
    };
    ComPtr<IDictionaryBrowsingSchema> schema = MakeSchema();
    ASSERT_TRUE(schema);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        Bstr name(c.name);
        LONG shown = -1;
        EXPECT_EQ(c.source
                      ? schema->get_SourceInflectionNamePreferredShown(name.Get(), &shown)
                      : schema->get_TranslationInflectionNamePreferredShown(name.Get(), &shown),
                  S_OK);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(BrowsingSchemaTest, EveryShownTranslationInflectionBelongsToSomePartOfSpeech) {
    int shown = 0;
    for (const std::u16string& pos : PartOfSpeechNames()) {
        for (const std::u16string& name : TranslationInflectionNamesForPOS(pos)) {
            if (IsTranslationInflectionShownByDefault(name)) ++shown;
        }
    }
    // The thirteen shown names, "Past" counted once for verbs and the repeated
    // "Adjective Past" twice.
    EXPECT_EQ(shown, 14);
}

TEST(BrowsingSchemaTest, LanguagesAndVectors) {
    ComPtr<IDictionaryBrowsingSchema> schema = MakeSchema();
    ASSERT_TRUE(schema);
    Bstr source, translation;
    ASSERT_EQ(schema->get_SourceLanguage(&source), S_OK);
    ASSERT_EQ(schema->get_TranslationLanguage(&translation), S_OK);
    EXPECT_EQ(source.View(), u"English");
    EXPECT_EQ(translation.View(), u"Japanese");

    Variant sourceVector, translationVector;
    const Names sourcePOS = ListOf(schema->get_SourcePOSVector(&sourceVector), sourceVector);
    const Names translationPOS =
        ListOf(schema->get_TranslationPOSVector(&translationVector), translationVector);
    EXPECT_EQ(sourcePOS, translationPOS);
    EXPECT_EQ(sourcePOS, (Names{u"Noun", u"Verb", u"Adjective", u"Adverb", u"Preposition",
                                u"Conjunction", u"Prepositional Phrase", u"Special"}));
    EXPECT_NE(sourceVector.parray, translationVector.parray);
}

TEST(BrowsingSchemaTest, AtomsAreTheSemanticCategoriesInNameOrder) {
    ComPtr<IDictionaryBrowsingSchema> schema = MakeSchema();
    ASSERT_TRUE(schema);
    Variant atoms;
    const Names names = ListOf(schema->get_SemanticAtomNames(&atoms), atoms);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(SemanticCategoryCount()));
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), u"human"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), u"automatic"), names.end());
}

TEST(BrowsingSchemaTest, OneFaceAndANewObjectPerRequest) {
    ComPtr<IDispatch> first, second;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&first), S_OK);
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    ComPtr<IUnknown> unknown;
    ComPtr<IDictionaryBrowsingSchema> schema;
    ASSERT_EQ(first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    ASSERT_EQ(
        first->QueryInterface(IID_IDictionaryBrowsingSchema, reinterpret_cast<void**>(&schema)),
        S_OK);
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(first.Get()));
    EXPECT_EQ(static_cast<void*>(schema.Get()), static_cast<void*>(first.Get()));
    ComPtr<IUnknown> other;
    EXPECT_EQ(first->QueryInterface(IID_IDictionaryBrowsing, reinterpret_cast<void**>(&other)),
              E_NOINTERFACE);
    EXPECT_FALSE(other);
    EXPECT_EQ(CreateDictionaryBrowsingSchema(nullptr), E_POINTER);
}

TEST(BrowsingSchemaTest, NullResultPointersAreRefused) {
    ComPtr<IDictionaryBrowsingSchema> schema = MakeSchema();
    ASSERT_TRUE(schema);
    Bstr noun(u"Noun");
    EXPECT_EQ(schema->get_SourceLanguage(nullptr), E_POINTER);
    EXPECT_EQ(schema->get_SourceInflectionNames(noun.Get(), nullptr), E_POINTER);
    EXPECT_EQ(schema->get_TranslationInflectionNamePreferredShown(noun.Get(), nullptr), E_POINTER);
}

}  // namespace
}  // namespace pennaro::browse
