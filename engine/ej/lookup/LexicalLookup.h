#pragma once
// Lexical lookup of one sentence: fills the chart with everything the
// dictionary set knows about its words and word sequences, makes up entries
// for the tokens no dictionary holds, and marks the chart for the parser.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/core/Chart.h"

namespace pennaro {

// What lookup needs from the morphology: applying a word template by its
// label to a new fine part of speech and paraphrase, and the unknown-word
// guesser. Either may be left empty: a missing template leaves the fine part
// of speech empty, a missing guesser guesses nothing.
struct LookupServices {
    using ApplyWordTemplate =
        std::function<void(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                           const std::string& headword, const std::string& translation,
                           const std::string& label)>;
    // The guessed fine parts of speech of a word, made in the dictionary;
    // with skipCommon only affix-rule and proper-noun guesses are made.
    using AddGuessedEntries = std::function<std::vector<FinePOS_EX>(
        const std::string& word, bool skipCommon, const Dictionary_EX& dictionary)>;

    ApplyWordTemplate applyWordTemplate;
    AddGuessedEntries addGuessedEntries;
};

class LexicalLookup {
public:
    LexicalLookup(SentenceAnalysis& sentence, Chart& chart, const LookupServices& services);

    // The whole run; returns the number of tokens the guesser was asked about.
    std::uint16_t Run(const Dictionary_EX& dictionarySet);

    // One lexical item for the choice over tokens first .. first + length - 1.
    void Add(const FinePOS_EX& choice, std::size_t first, std::size_t length, bool restricted);

    // Calls the callback for every cell that strictly contains, crosses, lies
    // strictly inside or is the target, as chosen, by span length and then
    // last token; a nonzero result stops the walk and is returned.
    using CellCallback = int (*)(ChartCell& cell, void* data);
    int VisitCells(const ChartCell& target, bool containing, bool crossing, bool inside, bool same,
                   CellCallback callback, void* data);
    // The same over any chart.
    static int VisitChartCells(Chart& chart, const ChartCell& target, bool containing, bool crossing,
                               bool inside, bool same, CellCallback callback, void* data);
    // Empties the cells VisitCells would visit.
    void ClearCells(const ChartCell& target, bool containing, bool crossing, bool inside,
                    bool same);

    // Positive when the candidate choice is preferred to the current one.
    static int PreferChoice(const SentenceAnalysis& sentence, const FinePOS_EX* candidate,
                            const FinePOS_EX* current);
    static int EffectiveVariant(const SentenceAnalysis& sentence, const FinePOS_EX& finePOS);

    // Makes an entry in an in-memory dictionary from a word template.
    FinePOS_EX MakePseudoEntry(const Dictionary_EX& dictionary, const std::string& headword,
                               const std::string& translation, const std::string& label);

    // The steps of Run, in their order.
    void LookUpWords(const Dictionary_EX& dictionarySet);
    void LookUpPosSettings(const Dictionary_EX& dictionarySet);
    void ApplyCompanionFilter();
    void ApplyExclusionFilter();
    void ChooseRepresentatives();
    void AddAllCapitalEntries();
    std::uint16_t AddSpecialEntries();
    void ReconcileTechnicalEntries();
    void AddSpanEntries();
    // Tokens between a start and an end literal become a noun segment.
    void MarkLiteralStretches();
    // The user's part-of-speech spans become segments.
    void ApplyPosSpans(const Dictionary_EX& dictionary);
    // Makes the cell over first .. last a segment of the type: the cells that
    // contain or cross it are emptied, and it gets the type's setting entries.
    void SetSegment(const Dictionary_EX& dictionary, std::size_t first, std::size_t last,
                    std::uint16_t type);
    void AddSegmentEntry(ChartCell& cell, const Dictionary_EX& dictionary, std::string_view label);
    void SelectVariantFive();
    void ReduceToVariantFour();
    void ReduceCellToVariantFour(ChartCell& cell);
    // Adds each cell's largest count per domain to the sentence's counts.
    void CountDomains();
    // Drops the topic-bound words (mark B0) of no active domain that the
    // user has taught nothing about.
    void PruneByDomain();
    void ShrinkCells();
    void SetCapitalisationFlags();

private:
    void AddAcceptable(const Entry_EX& entry, std::size_t first, std::size_t last);
    bool IsAcceptable(const FinePOS_EX& finePOS) const;
    void MarkBoundaries(const std::vector<std::uint16_t>& starts,
                        const std::vector<std::uint16_t>& ends);
    std::vector<bool> CoveredTokens() const;
    void AddGuesses(const std::string& word, bool skipCommon, const Dictionary_EX& dictionary,
                    std::size_t token);
    void CallUnknownWord(const AnalysisToken& token) const;

    SentenceAnalysis& sentence_;
    Chart& chart_;
    const LookupServices& services_;
};

// Stores the callback, sets single-best mode for analysis mode 1 and runs
// lookup. 57 when more than four words were unknown and they make up more
// than half of the tokens (the sentence is given up), 56 when some word was
// unknown, 0 otherwise.
std::uint16_t LookUpSentenceWords(SentenceAnalysis& sentence, Chart& chart,
                                  SentenceAnalysis::UnknownWordCallback callback, void* data,
                                  const Dictionary_EX& dictionarySet,
                                  const LookupServices& services);

inline constexpr std::uint16_t kSomeWordsUnknown = 56;
inline constexpr std::uint16_t kTooManyWordsUnknown = 57;

std::uint16_t UnknownWordResult(std::uint16_t unknownWords, std::uint16_t tokenCount);

}  // namespace pennaro
