#include "engine/ej/entry/LineTranslator.h"

#include <algorithm>

#include "engine/common/EnglishTokenizerChain.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/KeptRuns.h"
#include "engine/ej/entry/SentencePath.h"
#include "engine/ej/entry/TranslateWithRetry.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

LineTranslator::LineTranslator(const CoreData& data, const DefaultTranslation& defaults)
    : data_(data),
      options_(defaults.options),
      flags_(defaults.flags),
      path_(data) {}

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
    result.source = JoinedSourceText(sentence.ids, chain.Texts());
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
    const Dictionary_EX dictionarySet = path_.BuildDictionarySet();
    SentenceAnalysis analysis(options_);
    analysis.sharedBudget = &budget;
    flags_.ApplyTo(analysis);
    const SentenceSource source{sentence.ids, chain.Allocator(), chain.Texts(), sentence.isLong};
    const AnalysedSentence analysed = path_.Analyse(analysis, dictionarySet, source);
    if (!analysed.Parsed()) return false;
    result.fallback = analysed.fallback;
    SentenceOutput output;
    if (!path_.Finish(analysis, source, output, rankedHook_)) return false;
    result.text = std::move(output.text);
    result.alignment = std::move(output.alignment);
    return true;
}

}  // namespace pennaro
