#include "engine/je/service/DivedezChainFilters.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/je/service/PiggyTranslateHelpers.h"
#include "engine/je/service/SrcHelperString.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

// The translator of one sentence's alternatives: the sentence's own
// translation, then the library's alternatives, into `out` up to `maximum`.
class AlternativesCollector final : public SimplePiggyTranslateHelper {
  public:
    AlternativesCollector(IDispatch* source, IDispatch* preferences, IDispatch* errorInterface,
                          std::size_t maximum, std::vector<SGMLAltTranslationFilter::Alternative>& out)
        : SimplePiggyTranslateHelper(source, preferences, errorInterface), maximum_(maximum), out_(out) {}

  protected:
    void SourceDone(std::u16string_view sentence) override { TranslateAlternatives(sentence, maximum_); }
    void DeliverSentence(const std::vector<SharedWordEntry>& alignment, std::size_t,
                         std::u16string_view translation) override {
        if (out_.size() >= maximum_) return;
        const auto number = static_cast<std::uint32_t>(out_.size());
        std::vector<SharedWordEntry> numbered = alignment;
        for (SharedWordEntry& entry : numbered) entry.SetDictWordLen(number);
        out_.emplace_back(std::u16string(translation), std::move(numbered));
    }

  private:
    std::size_t maximum_;
    std::vector<SGMLAltTranslationFilter::Alternative>& out_;
};

}  // namespace

void TranslateChainText(IDispatch* preferences, IDispatch* errorInterface, const std::u16string& text,
                        std::u16string& translation, std::vector<SharedWordEntry>& alignment) {
    const ComPtr<ITranslationSource> source = MakeStringSource(text);
    SimplePiggyTranslateHelperWithProgress helper(source.Get(), nullptr, preferences, errorInterface);
    helper.TranslateChainSentence(text, translation, alignment);
    // Text the library leaves as it is (Latin, figures) gets no blank after
    // it either: a page's "Title" stays "Title".
    if (translation.size() == text.size() + 1 && translation.starts_with(text) && IsWideSpace(translation.back()))
        translation.pop_back();
}

DivedezSentenceEnder::DivedezSentenceEnder(Producer* input, TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                                           IDispatch* preferences, IDispatch* errorInterface)
    : SGMLSentenceEnder(input, tokenIds, tokenTexts, preferences, errorInterface),
      lexer_(preferences, errorInterface) {}

void DivedezSentenceEnder::FillPending() {
    try {
        const std::vector<TokenId> sentence = lexer_.NextSentenceTokens(*GetProducer(), Scratch());
        for (TokenId token : sentence) Pending().push_back(token);
        const unsigned last = sentence.empty() ? 0 : TokenTypeOf(sentence.back());
        if (last != TokenType::EndOfSentence && last != TokenType::Eof) {
            Pending().push_back(Allocator()->NewToken(TokenType::EndOfSentence));
        }
    } catch (const SentenceLexer::EOFException&) {
        Pending().push_back(Allocator()->NewToken(TokenType::Eof));
    }
}

void DivedezTranslationFilter::Translate(const std::vector<TokenId>&, const std::u16string& text, TokenId,
                                         std::u16string& translation, Alignment& alignment) {
    TranslateChainText(Preferences(), ErrorInterface(), text, translation, alignment);
}

void DivedezAltTranslationFilter::ComputeAlternates(const std::vector<TokenId>&, const std::u16string& text, TokenId,
                                                    std::vector<Alternative>& alternatives) {
    const ComPtr<ITranslationSource> source = MakeStringSource(text);
    const auto maximum = static_cast<std::size_t>(std::max(MaxAlternates(), 0));
    AlternativesCollector collector(source.Get(), Preferences(), ErrorInterface(), maximum, alternatives);
    collector.TranslateNextSentence();
}

DivedezTagTranslator::DivedezTagTranslator(Producer* input, const SGMLMarkupTags* markupTags,
                                           TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                                           IDispatch* preferences, IDispatch* errorInterface)
    : HTMLTagTranslator(input, markupTags, tokenIds, tokenTexts),
      preferences_(preferences),
      errorInterface_(errorInterface) {}

std::u16string DivedezTagTranslator::TranslateText(const std::u16string& value) {
    std::u16string translation;
    std::vector<SharedWordEntry> alignment;
    TranslateChainText(preferences_.Get(), errorInterface_.Get(), value, translation, alignment);
    if (!translation.empty() && IsWideSpace(translation.back()) && (value.empty() || !IsWideSpace(value.back()))) {
        translation.pop_back();
    }
    return translation;
}

}  // namespace pennaro::je
