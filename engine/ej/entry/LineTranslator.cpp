#include "engine/ej/entry/LineTranslator.h"

#include <algorithm>

#include "engine/common/EnglishTokenizerChain.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/core/SentenceTokenizer.h"
#include "engine/ej/entry/CharacterOffsets.h"
#include "engine/ej/entry/CoreEntry.h"
#include "engine/ej/entry/KeptRuns.h"
#include "engine/ej/entry/ParseStages.h"
#include "engine/ej/entry/TranslateWithRetry.h"
#include "engine/ej/core/Chart.h"
#include "engine/ej/lookup/MorphologyServices.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/output/Alignment.h"
#include "engine/ej/output/OutputString.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::uint16_t kParsed = 0;
constexpr std::uint16_t kParsedByFallback = 62;
constexpr std::uint16_t kParsedAfterLimit = 83;

std::u16string SourceText(const std::vector<TokenId>& ids, const TokenTextTable& texts) {
    std::u16string text;
    for (TokenId id : ids)
        if (IsTextTokenType(TokenTypeOf(id))) text += texts.TextOf(id);
    return text;
}

OutputOptions OutputOptionsOf(const SentenceAnalysis& analysis) {
    OutputOptions options;
    options.properNounMode = analysis.properNounMode;
    options.showArts = analysis.showArts != 0;
    options.noSpace = analysis.optionSwitches[10] != 0;
    return options;
}

}  // namespace

LineTranslator::LineTranslator(const CoreData& data, const DefaultTranslation& defaults)
    : data_(data),
      options_(defaults.options),
      flags_(defaults.flags),
      services_(MakeLookupServices(data.morphology.morphology)) {}

std::vector<SentenceTranslation> LineTranslator::TranslateLine(const std::u16string& text) {
    std::vector<SentenceTranslation> sentences;
    if (text.size() > kMaxLineCharacters) {
        SentenceTranslation whole;
        whole.outcome = SentenceTranslation::Outcome::Refused;
        whole.refusal = Refusal::LineTooLong;
        whole.source = whole.text = text;
        sentences.push_back(std::move(whole));
        return sentences;
    }
    // The pipeline holds its texts NUL-terminated: a NUL inside the line is
    // only a blank, never the line's end.
    std::u16string line = text;
    std::replace(line.begin(), line.end(), u'\0', u' ');
    // Text the engine cannot read goes round it (KeptRuns.h).
    const KeptLine kept = KeepRuns(line, [&](const std::u16string& run) {
        const std::string headword = ConvertWideToCp932String(run.c_str());
        for (const Dictionary_EX& dictionary : data_.dictionaries)
            if (!dictionary.Lookup(headword).AtEnd()) return true;
        return false;
    });
    if (kept.nothingToTranslate) {
        SentenceTranslation whole;
        whole.outcome = SentenceTranslation::Outcome::Refused;
        whole.refusal = Refusal::NoEnglish;
        whole.source = whole.text = line;
        sentences.push_back(std::move(whole));
        return sentences;
    }
    EnglishTokenizerChain chain(kept.text);
    std::vector<TokenId> ids;
    while (chain.NextSentence(ids)) {
        SentenceTranslation sentence = TranslateCollected(chain, CollectSentence(ids, chain.Texts()));
        if (sentence.outcome == SentenceTranslation::Outcome::Translated)
            RestoreFoldedWords(sentence.text, sentence.source, sentence.alignment);
        RestoreRuns(sentence.text, kept.runs, sentence.alignment, true);
        RestoreRuns(sentence.source, kept.runs, sentence.alignment, false);
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

SentenceTranslation LineTranslator::TranslateCollected(EnglishTokenizerChain& chain,
                                                       const CollectedSentence& sentence) {
    SentenceTranslation result;
    result.source = SourceText(sentence.ids, chain.Texts());
    result.text = result.source;
    if (!sentence.ok()) {
        result.outcome = SentenceTranslation::Outcome::Refused;
        result.refusal = sentence.refusal;
        return result;
    }
    SentenceTranslation attempt;
    EffortBudget budget(effortLimits_);
    unsigned attempts = 0;
    const bool translated = TranslateWithRetry(options_, [&] {
        attempt = SentenceTranslation{};
        ++attempts;
        return TranslateSentence(chain, sentence, budget, attempt);
    });
    if (!translated) {
        result.outcome = SentenceTranslation::Outcome::GivenUp;
        result.effort = budget;
        result.attempts = attempts;
        return result;
    }
    attempt.outcome = SentenceTranslation::Outcome::Translated;
    attempt.source = result.source;
    attempt.effort = budget;
    attempt.attempts = attempts;
    return attempt;
}

bool LineTranslator::TranslateSentence(EnglishTokenizerChain& chain, const CollectedSentence& sentence,
                                       EffortBudget& budget, SentenceTranslation& result) {
    // Each sentence gets its own stack, so that its scratch areas go with it.
    const Dictionary_EX dictionarySet = BuildRewritingStack(data_.dictionaries, data_.morphology);
    SentenceAnalysis analysis(options_);
    analysis.sharedBudget = &budget;
    flags_.ApplyTo(analysis);

    SentenceTokenizer tokenizer(chain.Allocator());
    tokenizer.SetTokenTexts(chain.Texts());
    tokenizer.SetDictionary(dictionarySet);
    std::vector<AnalysisToken> tokens;
    std::vector<TokenSpan> spans;
    std::vector<TokenPosSetting> settings;
    if (tokenizer.Tokenize(tokens, spans, settings, sentence.ids) != TokenizeResult::Done) return false;
    if (!sentence.ids.empty() && TokenTypeOf(sentence.ids.back()) == TokenType::EndOfSentence) {
        analysis.tokenTexts = &chain.Texts();
        analysis.tokenIds = sentence.ids;
    }
    if (!analysis.Load(tokens, spans, settings, sentence.isLong)) return false;
    if (analysis.tokens.empty()) return false;

    if (LookUpSentenceWords(analysis, analysis.chart, nullptr, nullptr, dictionarySet, services_) ==
        kTooManyWordsUnknown)
        return false;
    const std::uint16_t parsed = stages::ParseSentence(analysis, {data_.grammar.get()});
    if (parsed != kParsed && parsed != kParsedByFallback && parsed != kParsedAfterLimit) return false;
    result.fallback = parsed != kParsed || analysis.fallbackRoots ||
                      (analysis.flags & SentenceAnalysis::kFallbackUsed) != 0;
    stages::PrepareScores(analysis);
    if (rankedHook_) rankedHook_(analysis);
    ParseTreeNode* root = stages::BuildParseTree(analysis, {data_.grammar.get()});
    if (root == nullptr) return false;
    analysis.parse.SetTree(root, &ReleaseTransferredTree);

    TransferSentence(root, analysis, {data_.grammar.get(), data_.rules.get()});
    const auto output = BuildOutputString(root, OutputOptionsOf(analysis), analysis.tokens);
    // An output too long for its offsets is no translation.
    if (!output) return false;
    const std::string source = ConvertWideToCp932String(SourceText(sentence.ids, chain.Texts()).c_str());
    result.alignment = ToCharacterOffsets(CollectAlignment(root, analysis, &analysis.chart), source, *output);
    result.text = ConvertCp932ToWideString(output->c_str());
    // Nothing out (a line of quotes, which Japanese does without) would lose
    // the line: it is no translation.
    return !result.text.empty();
}

}  // namespace pennaro
