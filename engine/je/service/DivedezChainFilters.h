#pragma once
// The J-to-E markup chain's open stages filled with the translation
// library: sentences end where the library's segmentation says, each
// sentence's text (without its markup) is translated with its word
// alignment (or has its alternative translations made), and the texts inside tags the scheme marks for translation go
// through the library too. Every library call is made under the vendor lock
// (VendorEngineLock); failures pass to the chain's runner.
#include <string>
#include <vector>

#include "engine/common/markup/HTMLTagTranslator.h"
#include "engine/je/markup/SGMLTranslationStages.h"
#include "engine/je/service/SentenceLexer.h"
#include "platform/com/ComPtr.h"

namespace pennaro::je {

// The next sentence of the tokens as the library cuts their text; a
// sentence whose tokens do not end with an EndOfSentence or EOF gets a new
// EndOfSentence, and the end of the input one EOF.
class DivedezSentenceEnder : public SGMLSentenceEnder {
  public:
    DivedezSentenceEnder(Producer* input, TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                         IDispatch* preferences, IDispatch* errorInterface);

  protected:
    void FillPending() override;

  private:
    SentenceLexer lexer_;
};

// One sentence through the library (words of no dictionary get
// kChainNoDictionaryId).
class DivedezTranslationFilter : public SGMLTranslationFilter {
  public:
    using SGMLTranslationFilter::SGMLTranslationFilter;

  protected:
    void Translate(const std::vector<TokenId>& tokens, const std::u16string& text, TokenId endToken,
                   std::u16string& translation, Alignment& alignment) override;
};

// The alternatives of a sentence of markup: its own translation first,
// then the library's alternative translations, at most MaxAlternates() in
// all. Each alternative's alignment entries carry its number (0 for the
// sentence's own) as their dictionary word length, the sentence index
// GenerateAlternateWords takes.
class DivedezAltTranslationFilter : public SGMLAltTranslationFilter {
  public:
    using SGMLAltTranslationFilter::SGMLAltTranslationFilter;

  protected:
    void ComputeAlternates(const std::vector<TokenId>& tokens, const std::u16string& text, TokenId endToken,
                           std::vector<Alternative>& alternatives) override;
};

// The attribute values the scheme marks for translation (ALT, TITLE...).
// The blank the library's translation ends with is not put into the value.
class DivedezTagTranslator : public HTMLTagTranslator {
  public:
    DivedezTagTranslator(Producer* input, const SGMLMarkupTags* markupTags, TokenIdAllocator* tokenIds,
                         TokenTextTable* tokenTexts, IDispatch* preferences, IDispatch* errorInterface);

    std::u16string TranslateText(const std::u16string& value) override;

  private:
    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> errorInterface_;
};

// The translation of one text as the chain's filters make it.
void TranslateChainText(IDispatch* preferences, IDispatch* errorInterface, const std::u16string& text,
                        std::u16string& translation, std::vector<SharedWordEntry>& alignment);

}  // namespace pennaro::je
