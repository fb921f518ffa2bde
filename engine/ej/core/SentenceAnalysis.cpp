/*
 * Sets up, loads and empties the record that carries one sentence through the analysis. The
 * constructor copies the translator's options, and Load then brings in the tokens, spans and
 * settings. SourceText rebuilds a stretch of the sentence from tokenIds and tokenTexts, which Load
 * does not fill. Clear drops the per-sentence data but leaves nodePool alone; the destructor
 * releases that pool as well.
 */
#include "engine/ej/core/SentenceAnalysis.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {

// The parse member receives this while the record is still being built, which works because
// ParseState's constructor only stores the pointer.
SentenceAnalysis::SentenceAnalysis(const TranslatorOptions& options)
    : scoreLevel(options.scoreLevel),
      userWeight(options.userWeight),
      properNounMode(options.properNounMode),
      styleSwitches(options.styleSwitches),
      styleCode(options.styleCode),
      showArts(options.showArts),
      politenessCode(options.politenessCode),
      youTranslation(options.youTranslation),
      digitMode(options.digitMode),
      optionValues(options.optionValues),
      optionSwitches(options.optionSwitches),
      analysisMode(options.analysisMode),
      dialogScores(options.dialogScores),
      parenAtEndScores(options.parenAtEndScores),
      reserved(options.reserved),
      fallbackAllowed(options.fallbackAllowed),
      showGloms(options.showGloms),
      splitPatterns(options.splitPatterns),
      segmentLongSentences(options.segmentLongSentences),
      searchLevel(options.searchLevel),
      parse(this),
      specialDictionary(MakeTemporaryDictionary()),
      properNounDictionary(MakeTemporaryDictionary()),
      dictionaryPriorities(options.dictionaryPriorities) {
    specialDictionary.SetDictionaryId(kSpecialDictionaryId);
    properNounDictionary.SetDictionaryId(kProperNounDictionaryId);
}

SentenceAnalysis::~SentenceAnalysis() {
    Clear();
    recordPool.Release(false);
    nodePool.Release(false);
}

bool SentenceAnalysis::Load(const std::vector<AnalysisToken>& newTokens,
                            const std::vector<TokenSpan>& newSpans,
                            const std::vector<TokenPosSetting>& settings, bool fallbackOnly) {
    // Tested before anything is assigned, so a refused sentence leaves the record as it was.
    if (newTokens.size() > kMaxTokens) return false;
    tokens = newTokens;
    spans = newSpans;
    posSettings = settings;
    status = fallbackOnly ? 1 : 0;
    if (firstDomainActive) domains.mode = DomainCounts::kFirstDomainMode;
    // Switch 9 keeps domain 2 active in every sentence.
    if (optionSwitches[9]) domains.Carry(2);
    tokenCount = static_cast<std::uint16_t>(tokens.size());
    if (status == 1) flags |= kFallbackOnly;
    return true;
}

std::uint16_t SentenceAnalysis::SetAnalysisMode(std::uint16_t mode) {
    const std::uint16_t previous = analysisMode;
    analysisMode = mode;
    return previous;
}

// Ids are compared by serial number because an id's type can change along the way: a run of
// periods, for example, keeps the serial of its first period under another type. If the first
// serial does not occur the result is empty; if the last one does not occur after it, the text
// runs to the end of tokenIds.
std::u16string SentenceAnalysis::SourceText(TokenId firstId, TokenId lastId) const {
    std::u16string text;
    bool inside = false;
    for (TokenId id : tokenIds) {
        if (!inside && TokenSerialOf(id) == TokenSerialOf(firstId)) inside = true;
        if (!inside) continue;
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Newline) {
            text += u' ';
        } else if (IsTextTokenType(type) && tokenTexts) {
            text += tokenTexts->TextOf(id);
        }
        // Tested after the text is added, so the last id's own text is included; equal first and
        // last ids give that one token.
        if (TokenSerialOf(id) == TokenSerialOf(lastId)) break;
    }
    return text;
}

std::u16string SentenceAnalysis::BracedSourceText(const AnalysisToken& first,
                                                  const AnalysisToken& last) const {
    return u"{" + SourceText(first.id, last.id) + u"}";
}

void SentenceAnalysis::Clear() {
    recordPool.Release(false);
    chart.Reset(0);
    tokens.clear();
    spans.clear();
    posSpans.clear();
}

}  // namespace pennaro
