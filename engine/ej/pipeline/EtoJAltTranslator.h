#pragma once
// The translator filter of the alternate-translation chains: it takes one
// sentence, analyses it once keeping up to 20 analyses, and then sends one
// distinct Japanese translation after another, each a whole sentence (the
// sentence's leading blanks, the Japanese, the same end token), until the
// alternatives are used up; then EOF on every further pull.
//
// Selection markers in the sentence (StartSelectionRegion,
// EndSelectionRegion) mark the phrase to vary (AlternateSelection.h);
// without them the whole sentence is varied. A translation that came out
// already is skipped and the next alternative taken. Each alternative's
// word records replace the previous one's under the end token's serial, so
// the sink writes every alternative with its own alignment.
//
// A sentence that cannot be collected (too long, nothing to translate),
// analysed or parsed goes on unchanged once, then EOF. No translation
// memory is consulted and no retry is made.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/ej/core/EffortBudget.h"
#include "engine/ej/entry/AlternativesEnumerator.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/pipeline/AlternateSelection.h"
#include "engine/ej/pipeline/EtoJTranslator.h"

namespace pennaro {

class SentenceAnalysis;

class EtoJAltTranslator : public EtoJTranslator {
public:
    // The analysis mode the sentence is parsed with: the most alternatives
    // the core keeps.
    static constexpr std::uint16_t kAlternativeLimit = 20;

    explicit EtoJAltTranslator(const CoreTables& tables);
    ~EtoJAltTranslator() override;

    // After the first pull: how many alternatives the core offered (0 when
    // the sentence could not be analysed), the bounds given to Restrict and
    // the selection spans read.
    int AlternativeCount() const { return alternativeCount_; }
    const RestrictBounds& Bounds() const { return bounds_; }
    const std::vector<SelectionSpan>& Spans() const { return markers_.Spans(); }
    // The text the core analyses (the collected sentence's, text the engine
    // keeps replaced by placeholders), whose code page 932 form the bounds
    // count.
    const std::u16string& CoreText() const { return coreText_; }

protected:
    void TranslateNextSentence() override;
    bool HandleMarker(TokenId token, std::size_t offset) override;

private:
    void Prepare();
    // The current alternative's text and records into result; false when it
    // gave no translation or one already sent.
    bool GenerateAlternative(Result& result);

    int alternativeCount_ = -1;
    int produced_ = 0;
    std::set<std::u16string> producedTexts_;
    bool sent_ = false;
    Sentence sentence_;
    CoreInput input_;
    SelectionMarkers markers_;
    RestrictBounds bounds_;
    std::u16string coreText_;
    std::optional<EffortBudget> budget_;
    std::optional<Dictionary_EX> dictionarySet_;
    std::unique_ptr<SentenceAnalysis> analysis_;
    std::unique_ptr<AlternativesEnumerator> enumerator_;
};

}  // namespace pennaro
