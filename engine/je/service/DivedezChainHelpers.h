#pragma once
// The J-to-E engine's markup chain helpers (a translation, and the
// alternatives of one sentence): the chains of engine/je/markup with the
// translation library's stages installed
// (DivedezChainFilters.h) and the markup scheme the preferences choose: the
// built-in HTML scheme with HTML on, else the SGML catalog's scheme of
// SGMLPublicDocTypeID (none when the catalog has no entry). The page's base
// address is HTMLBaseURL with HTML on, else none. A source that comes in
// sentences keeps its own sentence ends.
#include <string>
#include <vector>

#include "engine/je/markup/SGMLTranslationChain.h"
#include "engine/je/service/DivedezChainFilters.h"

namespace pennaro::je {

// The scheme name a chain loads for these preferences.
std::string MarkupSchemeNameOf(IDispatch* preferences);
// The page's base address for these preferences.
std::u16string BaseURLOf(IDispatch* preferences);

class DivedezSGMLTranslationChainHelper : public SGMLTranslationChainHelper {
  public:
    DivedezSGMLTranslationChainHelper(IDispatch* source, IDispatch* preferences, IDispatch* sink,
                                      IDispatch* progress, std::vector<std::u16string> contextStrings,
                                      IDispatch* errorInterface);
    ~DivedezSGMLTranslationChainHelper() override;

    const DivedezSentenceEnder& SentenceEnder() const { return sentenceEnder_; }

  protected:
    void ConfigureChain() override;
    std::u16string GetBaseURL() override { return BaseURLOf(Preferences()); }

  private:
    DivedezSentenceEnder sentenceEnder_;
    DivedezTranslationFilter translationFilter_;
    DivedezTagTranslator tagTranslator_;
};

// GenerateAlternates on markup: the first sentence of the source, once for
// each of its alternatives (at most maxAlternates, its own translation
// first), each inside the markup the sentence stood in.
class DivedezSGMLAltTranslationChainHelper : public SGMLAltTranslationChainHelper {
  public:
    DivedezSGMLAltTranslationChainHelper(IDispatch* source, IDispatch* preferences, IDispatch* sink,
                                         IDispatch* progress, std::vector<std::u16string> contextStrings,
                                         IDispatch* errorInterface, std::int32_t selStart, std::int32_t selEnd,
                                         std::int32_t maxAlternates);
    ~DivedezSGMLAltTranslationChainHelper() override;

    const DivedezAltTranslationFilter& AlternatesFilter() const { return alternatesFilter_; }

  protected:
    void ConfigureChain() override;
    std::u16string GetBaseURL() override { return BaseURLOf(Preferences()); }

  private:
    DivedezSentenceEnder sentenceEnder_;
    DivedezAltTranslationFilter alternatesFilter_;
    DivedezTagTranslator tagTranslator_;
};

}  // namespace pennaro::je
