#pragma once
// J-to-E markup chains without the translation library, for the chains'
// tests, fuzz target and benchmark: sentences end after "。" (and where the
// markup stages end them), and the "translation" of a text is given by a
// function (by default each character mapped to one private-use character,
// one alignment record per character); the alternatives of a sentence are
// such mappings into other private-use blocks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// Alternative n of a text maps each character c to U+E000 + 0x800 n +
// (c & 0x7FF) (n below 4), aligned one to one; alternative 0 is
// MapToPrivateUse.
std::u16string AlternativeOf(std::u16string_view text, unsigned n);

class FakeAltTranslationFilter : public SGMLAltTranslationFilter {
  public:
    using SGMLAltTranslationFilter::SGMLAltTranslationFilter;

    // How many alternatives a text has (MaxAlternates() at most).
    unsigned offered = 4;
    // Every text whose alternatives were asked for.
    std::vector<std::u16string> texts;

  protected:
    void ComputeAlternates(const std::vector<TokenId>& tokens, const std::u16string& text, TokenId endToken,
                           std::vector<Alternative>& alternatives) override;
};

class FakeAltChainHelper : public SGMLAltTranslationChainHelper {
  public:
    FakeAltChainHelper(IDispatch* source, IDispatch* sink, std::int32_t maxAlternates,
                       std::vector<std::u16string> contextStrings = {},
                       std::string schemeName = "builtin://HTMLMarkup");
    ~FakeAltChainHelper() override;

    FakeAltTranslationFilter& Filter() { return filter_; }

  protected:
    void ConfigureChain() override;

  private:
    PeriodSentenceEnder ender_;
    FakeAltTranslationFilter filter_;
    HTMLTagTranslator tagTranslator_;
    std::string schemeName_;
};

}  // namespace pennaro::je::testing
