#pragma once
// A J-to-E markup chain without the translation library, for the chain's
// tests, fuzz target and benchmark: sentences end after "。" (and where the
// markup stages end them), and the "translation" of a text is given by a
// function (by default each character mapped to one private-use character,
// one alignment record per character).
#include <functional>
#include <string>
#include <vector>

#include "engine/je/markup/SGMLTranslationChain.h"

namespace pennaro::je::testing {

class PeriodSentenceEnder : public SGMLSentenceEnder {
  public:
    using SGMLSentenceEnder::SGMLSentenceEnder;

  protected:
    void FillPending() override;
};

// The translation of a text and its alignment.
using FakeTranslate = std::function<void(const std::u16string& text, std::u16string& translation,
                                         std::vector<SharedWordEntry>& alignment)>;

// Each character c becomes U+E000 + (c & 0x7FF), aligned one to one.
void MapToPrivateUse(const std::u16string& text, std::u16string& translation,
                     std::vector<SharedWordEntry>& alignment);
char16_t PrivateUseOf(char16_t c);

class FakeTranslationFilter : public SGMLTranslationFilter {
  public:
    using SGMLTranslationFilter::SGMLTranslationFilter;

    FakeTranslate translate = MapToPrivateUse;
    // Every text handed to Translate, in order.
    std::vector<std::u16string> texts;

  protected:
    void Translate(const std::vector<TokenId>& tokens, const std::u16string& text, TokenId endToken,
                   std::u16string& translation, Alignment& alignment) override;
};

// The base tag translator: attribute values stay as written.
class FakeChainHelper : public SGMLTranslationChainHelper {
  public:
    // A source that offers IPOSSettingTranslationSource keeps its sentences.
    FakeChainHelper(IDispatch* source, IDispatch* sink, std::vector<std::u16string> contextStrings = {},
                    std::string schemeName = "builtin://HTMLMarkup");
    ~FakeChainHelper() override;

    FakeTranslationFilter& Filter() { return filter_; }
    PeriodSentenceEnder& SentenceEnder() { return ender_; }

  protected:
    void ConfigureChain() override;

  private:
    PeriodSentenceEnder ender_;
    FakeTranslationFilter filter_;
    HTMLTagTranslator tagTranslator_;
    std::string schemeName_;
};

}  // namespace pennaro::je::testing
