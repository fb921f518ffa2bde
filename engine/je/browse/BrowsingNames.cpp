#include "engine/je/browse/BrowsingNames.h"

#include <utility>

namespace pennaro::je::browse {

namespace {

template <typename Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], std::u16string_view name) {
    for (const Row& row : rows)
        if (row.first == name) return &row;
    return nullptr;
}

using Pair = std::pair<std::u16string_view, std::u16string_view>;

constexpr Pair kEnglishToJapanese[] = {
    {u"Noun", u"名詞"},          {u"ProperNoun", u"固有名詞"},         {u"Verb", u"動詞"},
    {u"SahenNoun", u"サ変名詞"}, {u"Adjective", u"形容詞"},            {u"Nominal Adjective", u"形容動詞"},
    {u"Adverb", u"副詞"},        {u"Counting Suffix", u"接尾助数詞"}, {u"Determiner", u"連体詞"},
    {u"Function", u"機能詞"}};

constexpr Pair kJapaneseToEnglish[] = {
    {u"名詞", u"Noun"},
    {u"固有名詞", u"ProperNoun"},
    {u"地名", u"ProperNoun"},
    {u"企業名", u"ProperNoun"},
    {u"名前", u"ProperNoun"},
    {u"姓", u"ProperNoun"},
    {u"動詞", u"Verb"},
    {u"五段動詞", u"Verb"},
    {u"上一段動詞", u"Verb"},
    {u"下一段動詞", u"Verb"},
    {u"サ変動詞", u"Verb"},
    {u"カ変動詞", u"Verb"},
    {u"サ変名詞", u"SahenNoun"},
    {u"形容詞", u"Adjective"},
    {u"形容動詞", u"Nominal Adjective"},
    {u"副詞", u"Adverb"},
    {u"接尾助数詞", u"Counting Suffix"},
    {u"連体詞", u"Determiner"},
    {u"機能詞", u"Function"},
    {u"接頭", u"Prefix"},
    {u"接続詞", u"Conjunction"}};

const NameList kNounInflections = {u"Singular", u"Plural"};
const NameList kVerbInflections = {u"Infinitive", u"Past", u"Past Participle", u"3rd Person",
                                   u"Present Participle"};
const NameList kAdjectiveInflections = {u"Adjective Base Form", u"Adjective Comparitive",
                                        u"Adjective Superlative"};
const NameList kAdverbInflections = {u"Adverb Base Form", u"Adverb Comparitive", u"Adverb Superlative"};

NameList Joined(const NameList& first, const NameList& second) {
    NameList all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

}  // namespace

const NameList& SourcePOSNames() {
    static const NameList names = {u"Noun",       u"ProperNoun",       u"Verb",     u"SahenNoun",
                                   u"Adjective",  u"Nominal Adjective", u"Adverb",   u"Counting Suffix",
                                   u"Determiner", u"Function",          u"Conjunction", u"Prefix",
                                   u"Article",    u"Special"};
    return names;
}

const NameList& TranslationPOSNamesOfSchema() {
    static const NameList names = {u"Noun",    u"Verb",           u"Adjective", u"Adverb",
                                   u"Article", u"Counting Suffix", u"Function",  u"Unknown"};
    return names;
}

NameList TranslationInflectionNamesFor(std::u16string_view pos) {
    if (pos == u"Noun" || pos == u"ProperNoun") return kNounInflections;
    if (pos == u"SahenNoun") return Joined(kNounInflections, kVerbInflections);
    if (pos == u"Verb") return kVerbInflections;
    if (pos == u"Adjective" || pos == u"Nominal Adjective") return Joined(kAdjectiveInflections, kAdverbInflections);
    if (pos == u"Adverb") return kAdverbInflections;
    if (pos == u"Determiner") return kAdjectiveInflections;
    return {u"Base Form"};
}

std::u16string EnglishPOSToJapanese(std::u16string_view english) {
    const Pair* row = FindRow(kEnglishToJapanese, english);
    return row != nullptr ? std::u16string(row->second) : std::u16string();
}

std::u16string JapanesePOSToEnglish(std::u16string_view japanese) {
    const Pair* row = FindRow(kJapaneseToEnglish, japanese);
    return std::u16string(row != nullptr ? row->second : u"Special");
}

const NameList& ParticleWords() {
    static const NameList words = {u"about", u"across", u"along", u"and",  u"around", u"away",    u"back",
                                   u"by",    u"down",   u"in",    u"off",  u"on",     u"or",      u"out",
                                   u"over",  u"past",   u"round", u"through", u"under", u"up"};
    return words;
}

const std::vector<SemanticCategory>& SemanticCategories() {
    static const std::vector<SemanticCategory> categories = {
        {u"People, organization", u"組織"}, {u"flora and fauna", u"動物"}, {u"Parts", u"部分"},
        {u"Tools", u"手段"},                {u"Food", u""},                {u"Vehicle", u""},
        {u"Documents", u""},                {u"Materials", u""},           {u"Financial", u""},
        {u"Occurrence", u""},               {u"Phenomenon", u""},          {u"Action", u"行為"},
        {u"Unit", u""},                     {u"Attribute", u"属性"},       {u"Idea, concept", u"概念"},
        {u"Time", u"時間"},                 {u"Place name", u"場所"},      {u"Location", u"場所"},
        {u"Event", u""}};
    return categories;
}

}  // namespace pennaro::je::browse
