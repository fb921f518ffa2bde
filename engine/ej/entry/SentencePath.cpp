#include "engine/ej/entry/SentencePath.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/core/SentenceTokenizer.h"
#include "engine/ej/entry/AlternativesEnumerator.h"
#include "engine/ej/entry/CharacterOffsets.h"
#include "engine/ej/entry/CoreEntry.h"
#include "engine/ej/entry/ParseStages.h"
#include "engine/ej/lookup/MorphologyServices.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/output/Alignment.h"
#include "engine/ej/output/OutputString.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::uint16_t kParsed = 0;
constexpr std::uint16_t kParseCancelled = 81;
constexpr std::uint16_t kParsedByFallback = 62;
constexpr std::uint16_t kParsedAfterLimit = 83;

OutputOptions OutputOptionsOf(const SentenceAnalysis& analysis) {
    OutputOptions options;
    options.properNounMode = analysis.properNounMode;
    options.showArts = analysis.showArts != 0;
    options.noSpace = analysis.optionSwitches[10] != 0;
    return options;
}

}  // namespace

std::u16string JoinedSourceText(const std::vector<TokenId>& ids, const TokenTextTable& texts) {
    std::u16string text;
    for (TokenId id : ids)
        if (IsTextTokenType(TokenTypeOf(id))) text += texts.TextOf(id);
    return text;
}

SentencePath::SentencePath(const CoreData& data)
    : data_(data), services_(MakeLookupServices(data.morphology.morphology)) {}

Dictionary_EX SentencePath::BuildDictionarySet() const {
    return BuildRewritingStack(data_.dictionaries, data_.morphology);
}

AnalysedSentence SentencePath::Analyse(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                                       const SentenceSource& sentence,
                                       const std::function<void(SentenceAnalysis&)>& loaded) const {
    AnalysedSentence outcome;
    SentenceTokenizer tokenizer(sentence.allocator);
    tokenizer.SetTokenTexts(sentence.texts);
    tokenizer.SetDictionary(dictionarySet);
    tokenizer.SetSeparateTokens(sentence.separateTokens);
    std::vector<AnalysisToken> tokens;
    std::vector<TokenSpan> spans;
    std::vector<TokenPosSetting> settings;
    if (tokenizer.Tokenize(tokens, spans, settings, sentence.ids) != TokenizeResult::Done) return outcome;
    if (!sentence.ids.empty() && TokenTypeOf(sentence.ids.back()) == TokenType::EndOfSentence) {
        analysis.tokenTexts = &sentence.texts;
        analysis.tokenIds = sentence.ids;
    }
    if (!analysis.Load(tokens, spans, settings, sentence.isLong)) return outcome;
    if (analysis.tokens.empty()) return outcome;
    if (loaded) loaded(analysis);

    if (LookUpSentenceWords(analysis, analysis.chart, analysis.unknownWordCallback, analysis.unknownWordData,
                            dictionarySet, services_) == kTooManyWordsUnknown)
        return outcome;
    const std::uint16_t parsed = stages::ParseSentence(analysis, {data_.grammar.get()});
    if (parsed == kParseCancelled) {
        outcome.result = AnalysedSentence::Result::Cancelled;
        return outcome;
    }
    if (parsed != kParsed && parsed != kParsedByFallback && parsed != kParsedAfterLimit) return outcome;
    outcome.result = AnalysedSentence::Result::Parsed;
    outcome.fallback = parsed != kParsed || analysis.fallbackRoots ||
                       (analysis.flags & SentenceAnalysis::kFallbackUsed) != 0;
    return outcome;
}

bool SentencePath::Finish(SentenceAnalysis& analysis, const SentenceSource& sentence, SentenceOutput& output,
                          const RankedHook& ranked) const {
    Rank(analysis);
    if (ranked) ranked(analysis);
    return Generate(analysis, sentence, output);
}

void SentencePath::Rank(SentenceAnalysis& analysis) const { stages::PrepareScores(analysis); }

bool SentencePath::Generate(SentenceAnalysis& analysis, const SentenceSource& sentence,
                            SentenceOutput& output) const {
    ParseTreeNode* root = stages::BuildParseTree(analysis, {data_.grammar.get()});
    if (root == nullptr) return false;
    analysis.parse.SetTree(root, &ReleaseTransferredTree);

    TransferSentence(root, analysis, {data_.grammar.get(), data_.rules.get()});
    const auto japanese = BuildOutputString(root, OutputOptionsOf(analysis), analysis.tokens);
    // An output too long for its offsets is no translation.
    if (!japanese) return false;
    const std::string source = ConvertWideToCp932String(JoinedSourceText(sentence.ids, sentence.texts).c_str());
    output.alignment = ToCharacterOffsets(CollectAlignment(root, analysis, &analysis.chart), source, *japanese);
    UpdateSelectedExtent(root, analysis);
    output.text = ConvertCp932ToWideString(japanese->c_str());
    // Nothing out (a line of quotes, which Japanese does without) would lose
    // the line: it is no translation.
    return !output.text.empty();
}

}  // namespace pennaro
