/*
 * Builds small parsing set-ups for tests: a grammar compiled from a few lines, dictionaries filled
 * word by word, and a sentence whose chart holds the matching entries. Constructing the fixture
 * compiles the grammar and registers one dictionary; Word and WordIn add entries, Load then looks
 * up every span of the words, and Parse or ParseCells runs the chart parser on the result. The
 * order matters: the sentence is null until Load, and an entry added after Load is not in the
 * chart.
 */
#include "ParseFixture.h"

#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/lexicon/LexiconValues.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {

std::shared_ptr<const FeatureTable> ShippedFeatures() {
    // Loaded on the first call and then shared by the grammars compiled here.
    static std::shared_ptr<const FeatureTable> table = LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE);
    return table;
}

int Cat(const std::string& name) {
    const int code = CategoryCodeOfName(name);
    // A misspelt name fails the test without stopping it: the negative code is still returned.
    EXPECT_GE(code, 0) << name;
    return code;
}

std::string NameOf(int category) {
    const char* name = GetCategoryName(category);
    return name ? name : std::to_string(category);
}

std::unique_ptr<GrammarTables> CompileFixtureGrammar(const std::string& lines) {
    const std::string header =
        "special root S\n"
        "special capseq CAPSEQ\n"
        "special glom GLOM\n"
        "special glomtop GLOMTOP\n"
        "special rawwords RAWWORDS\n"
        "function ART PRD\n";
    return CompileGrammar({{"fixture", header + lines}}, ShippedFeatures());
}

ParseFixture::ParseFixture(const std::string& grammarLines, const TranslatorOptions& options)
    : grammar(CompileFixtureGrammar(grammarLines)), dictionary(MakeTemporaryDictionary()),
      options_(options) {
    dictionary.SetDictionaryId(1);
    // The list gets a copy, yet Word adds to the member and Load searches the list, so both must
    // refer to the same storage.
    dictionaries.push_back(dictionary);
}

FinePOS_EX ParseFixture::Word(const std::string& headword, const std::string& category,
                              const std::vector<std::string>& translations,
                              const std::vector<std::string>& features) {
    const FinePOS_EX finePOS = WordIn(dictionary, headword, category, translations);
    FeatureStrings strings;
    // At most three feature strings are stored; further ones are ignored.
    for (std::size_t i = 0; i < features.size() && i < 3; ++i)
        CopyFeatureString(strings.fields[i], features[i].c_str());
    finePOS.SetFeatureStrings(strings);
    return finePOS;
}

FinePOS_EX ParseFixture::WordIn(const Dictionary_EX& target, const std::string& headword,
                                const std::string& category,
                                const std::vector<std::string>& translations) {
    const Entry_EX entry = target.AddEntry(headword);
    const FinePOS_EX finePOS = entry.AddFinePOS();
    finePOS.SetPOS(Cat(category));
    for (const std::string& translation : translations)
        finePOS.AddParaphrase().SetTargetText(translation);
    return finePOS;
}

void ParseFixture::Load(const std::vector<std::string>& words) {
    // A new sentence replaces the old one, so references into an earlier chart do not survive a
    // second Load.
    sentence = std::make_unique<SentenceAnalysis>(options_);
    sentence->tokenCount = std::uint16_t(words.size());
    Chart& chart = sentence->chart;
    chart.Reset(words.size());
    for (std::size_t first = 0; first < words.size(); ++first) {
        std::string key;
        for (std::size_t last = first; last < words.size(); ++last) {
            // The key grows with the span: for the words a, b, c the start at a looks up "a", "a
            // b" and "a b c".
            key += (last == first ? "" : " ") + words[last];
            for (const Dictionary_EX& d : dictionaries) {
                for (auto entries = d.Lookup(key); !entries.AtEnd(); entries.Advance()) {
                    for (auto fp = entries.Current().GetFinePOSes(); !fp.AtEnd(); fp.Advance()) {
                        LexicalItem item;
                        item.kind = LexicalItem::kLexicalKind;
                        // Read before the push, so it is the position the new entry is about to
                        // take.
                        item.entryIndex = std::uint16_t(chart.Entries().size());
                        chart.Entries().push_back(fp.Current());
                        chart.Cell(first, last).items.push_back(item);
                    }
                }
            }
        }
    }
}

std::uint16_t ParseFixture::Parse() {
    ChartParser parser(*sentence, *grammar, services);
    return parser.Run();
}

void ParseFixture::ParseCells() {
    ChartParser parser(*sentence, *grammar, services);
    parser.SetTokenMarks();
    parser.ParseAllCells();
}

std::set<std::string> ParseFixture::Categories(std::size_t first, std::size_t last) {
    std::set<std::string> names;
    for (const ChartRecord& record : Cell(first, last).records)
        if (!(record.flags & ChartRecord::kNotFirst))
            names.insert(NameOf(record.category) + ((record.flags & ChartRecord::kPrimed) ? "'" : ""));
    return names;
}

std::set<std::string> ParseFixture::RootCategories() const {
    std::set<std::string> names;
    for (const ScoreGraphNode* root : sentence->roots) names.insert(NameOf(root->category));
    return names;
}

}  // namespace pennaro
