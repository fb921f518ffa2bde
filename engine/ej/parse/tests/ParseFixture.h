#pragma once
// A sentence analysis over a fixture grammar and fixture dictionaries: the
// chart is filled from the dictionaries span by span, as lookup would.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/parse/ChartParser.h"
#include "engine/ej/parse/ParserServices.h"

namespace pennaro {

std::shared_ptr<const FeatureTable> ShippedFeatures();
int Cat(const std::string& name);

// The five roles and the given lines.
std::unique_ptr<GrammarTables> CompileFixtureGrammar(const std::string& lines);

class ParseFixture {
public:
    explicit ParseFixture(const std::string& grammarLines,
                          const TranslatorOptions& options = TranslatorOptions());

    // A headword with one fine part of speech of the category and one
    // paraphrase per translation.
    FinePOS_EX Word(const std::string& headword, const std::string& category,
                    const std::vector<std::string>& translations = {"x"},
                    const std::vector<std::string>& features = {});
    FinePOS_EX WordIn(const Dictionary_EX& dictionary, const std::string& headword,
                      const std::string& category,
                      const std::vector<std::string>& translations = {"x"});

    // Loads the words as the sentence and puts every entry whose headword is
    // a span's words into that span's cell.
    void Load(const std::vector<std::string>& words);
    // The whole run: chart, graph, result.
    std::uint16_t Parse();
    // Only the chart, whose cells keep their records.
    void ParseCells();

    ChartCell& Cell(std::size_t first, std::size_t last) { return sentence->chart.Cell(first, last); }
    // Categories of a finished cell's records that are first of their edge
    // (primed ones with a ').
    std::set<std::string> Categories(std::size_t first, std::size_t last);
    std::set<std::string> RootCategories() const;

    std::unique_ptr<GrammarTables> grammar;
    Dictionary_EX dictionary;
    std::vector<Dictionary_EX> dictionaries;
    ParserServices services;
    std::unique_ptr<SentenceAnalysis> sentence;

private:
    TranslatorOptions options_;
};

std::string NameOf(int category);

}  // namespace pennaro
