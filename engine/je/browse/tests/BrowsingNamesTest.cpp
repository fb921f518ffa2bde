// The J-to-E browsing vocabulary: the schema object's lists and the
// part-of-speech conversions.
#include <gtest/gtest.h>

#include "engine/common/StringListFromVariant.h"
#include "engine/je/browse/BrowsingNames.h"
#include "engine/je/browse/DictionaryBrowsingSchema.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace pennaro::je::browse {
namespace {

using Names = std::vector<std::u16string>;

ComPtr<IDictionaryBrowsingSchema> Schema() {
    ComPtr<IDispatch> made;
    EXPECT_EQ(CreateDictionaryBrowsingSchema(&made), S_OK);
    ComPtr<IDictionaryBrowsingSchema> schema;
    EXPECT_EQ(made->QueryInterface(IidOf<IDictionaryBrowsingSchema>(), schema.AsOutVoid()), S_OK);
    return schema;
}

template <typename Get>
Names ListOf(Get get) {
    Variant list;
    EXPECT_EQ(get(&list), S_OK);
    EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
    return StringListFromVariant(list);
}

TEST(JeBrowsingSchema, ListsLanguagesPartsOfSpeechAndNames) {
    auto schema = Schema();
    Bstr source, translation;
    ASSERT_EQ(schema->get_SourceLanguage(&source), S_OK);
    ASSERT_EQ(schema->get_TranslationLanguage(&translation), S_OK);
    EXPECT_EQ(source.View(), u"Japanese");
    EXPECT_EQ(translation.View(), u"English");
    const Names sourcePOS = ListOf([&](VARIANT* v) { return schema->get_SourcePOSVector(v); });
    EXPECT_EQ(sourcePOS, (Names{u"Noun", u"ProperNoun", u"Verb", u"SahenNoun", u"Adjective", u"Nominal Adjective",
                                u"Adverb", u"Counting Suffix", u"Determiner", u"Function", u"Conjunction", u"Prefix",
                                u"Article", u"Special"}));
    const Names translationPOS = ListOf([&](VARIANT* v) { return schema->get_TranslationPOSVector(v); });
    EXPECT_EQ(translationPOS, (Names{u"Noun", u"Verb", u"Adjective", u"Adverb", u"Article", u"Counting Suffix",
                                     u"Function", u"Unknown"}));
    const Bstr any(u"Verb");
    EXPECT_EQ(ListOf([&](VARIANT* v) { return schema->get_SourceInflectionNames(any.Get(), v); }),
              Names{u"Base Form"});
    EXPECT_EQ(ListOf([&](VARIANT* v) { return schema->get_SemanticSlotNames(any.Get(), v); }), Names{u""});
    EXPECT_EQ(ListOf([&](VARIANT* v) { return schema->get_SemanticAtomNames(v); }), Names{u""});
    LONG shown = 0;
    EXPECT_EQ(schema->get_SourceInflectionNamePreferredShown(any.Get(), &shown), S_OK);
    EXPECT_EQ(shown, 1);
    shown = 0;
    EXPECT_EQ(schema->get_TranslationInflectionNamePreferredShown(any.Get(), &shown), S_OK);
    EXPECT_EQ(shown, 1);
}

TEST(JeBrowsingSchema, TranslationInflectionNamesByPartOfSpeech) {
    auto schema = Schema();
    const Names noun{u"Singular", u"Plural"};
    const Names verb{u"Infinitive", u"Past", u"Past Participle", u"3rd Person", u"Present Participle"};
    const Names adjective{u"Adjective Base Form", u"Adjective Comparitive", u"Adjective Superlative"};
    const Names adverb{u"Adverb Base Form", u"Adverb Comparitive", u"Adverb Superlative"};
    Names sahen = noun;
    sahen.insert(sahen.end(), verb.begin(), verb.end());
    Names adjectives = adjective;
    adjectives.insert(adjectives.end(), adverb.begin(), adverb.end());
    const struct {
        const char16_t* pos;
        Names names;
    } rows[] = {{u"Noun", noun},           {u"ProperNoun", noun},         {u"SahenNoun", sahen},
                {u"Verb", verb},           {u"Adjective", adjectives},    {u"Nominal Adjective", adjectives},
                {u"Adverb", adverb},       {u"Determiner", adjective},    {u"noun", {u"Base Form"}},
                {u"Function", {u"Base Form"}}, {u"", {u"Base Form"}}};
    for (const auto& row : rows) {
        const Bstr pos(row.pos);
        EXPECT_EQ(ListOf([&](VARIANT* v) { return schema->get_TranslationInflectionNames(pos.Get(), v); }), row.names)
            << "row " << (&row - rows);
        EXPECT_EQ(TranslationInflectionNamesFor(row.pos), row.names);
    }
}

TEST(JeBrowsingNames, PartOfSpeechConversions) {
    const struct {
        const char16_t* japanese;
        const char16_t* english;
    } toEnglish[] = {{u"名詞", u"Noun"},          {u"固有名詞", u"ProperNoun"}, {u"地名", u"ProperNoun"},
                     {u"企業名", u"ProperNoun"},  {u"名前", u"ProperNoun"},     {u"姓", u"ProperNoun"},
                     {u"動詞", u"Verb"},          {u"五段動詞", u"Verb"},       {u"上一段動詞", u"Verb"},
                     {u"下一段動詞", u"Verb"},    {u"サ変動詞", u"Verb"},       {u"カ変動詞", u"Verb"},
                     {u"サ変名詞", u"SahenNoun"}, {u"形容詞", u"Adjective"},    {u"形容動詞", u"Nominal Adjective"},
                     {u"副詞", u"Adverb"},        {u"接尾助数詞", u"Counting Suffix"}, {u"連体詞", u"Determiner"},
                     {u"機能詞", u"Function"},    {u"接頭", u"Prefix"},         {u"接続詞", u"Conjunction"},
                     {u"接頭辞", u"Special"},     {u"", u"Special"},            {u"Noun", u"Special"}};
    for (const auto& row : toEnglish) EXPECT_EQ(JapanesePOSToEnglish(row.japanese), row.english);
    const struct {
        const char16_t* english;
        const char16_t* japanese;
    } toJapanese[] = {{u"Noun", u"名詞"},         {u"ProperNoun", u"固有名詞"}, {u"Verb", u"動詞"},
                      {u"SahenNoun", u"サ変名詞"}, {u"Adjective", u"形容詞"},   {u"Nominal Adjective", u"形容動詞"},
                      {u"Adverb", u"副詞"},       {u"Counting Suffix", u"接尾助数詞"}, {u"Determiner", u"連体詞"},
                      {u"Function", u"機能詞"},   {u"Prefix", u""},            {u"Conjunction", u""},
                      {u"Special", u""},          {u"Article", u""},           {u"noun", u""}};
    for (const auto& row : toJapanese) EXPECT_EQ(EnglishPOSToJapanese(row.english), row.japanese);
}

TEST(JeBrowsingNames, WordTablesOfTheImporter) {
    ASSERT_EQ(ParticleWords().size(), 20u);
    EXPECT_EQ(ParticleWords().front(), u"about");
    EXPECT_EQ(ParticleWords().back(), u"up");
    ASSERT_EQ(SemanticCategories().size(), 19u);
    EXPECT_EQ(SemanticCategories()[15].english, u"Time");
    EXPECT_EQ(SemanticCategories()[15].japanese, u"時間");
    EXPECT_EQ(SemanticCategories()[16].japanese, u"場所");
    EXPECT_EQ(SemanticCategories()[17].japanese, u"場所");
    EXPECT_EQ(SemanticCategories()[4].japanese, u"");
}

}  // namespace
}  // namespace pennaro::je::browse
