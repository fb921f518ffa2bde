#include "engine/je/markup/tests/FakeChain.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je::testing {

void PeriodSentenceEnder::FillPending() {
    for (;;) {
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        Pending().push_back(token);
        if (type == TokenType::Eof || type == TokenType::EndOfSentence) return;
        if (TextTable()->TextOf(token) == u"。") {
            Pending().push_back(Allocator()->NewToken(TokenType::EndOfSentence));
            return;
        }
    }
}

char16_t PrivateUseOf(char16_t c) { return static_cast<char16_t>(0xE000 + (c & 0x7FF)); }

void MapToPrivateUse(const std::u16string& text, std::u16string& translation,
                     std::vector<SharedWordEntry>& alignment) {
    translation.clear();
    alignment.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        translation.push_back(PrivateUseOf(text[i]));
        SharedWordEntry entry;
        entry.sourceSpans.push_back({static_cast<std::uint32_t>(i), 1});
        entry.targetSpans.push_back({static_cast<std::uint32_t>(i), 1});
        alignment.push_back(entry);
    }
}

void FakeTranslationFilter::Translate(const std::vector<TokenId>&, const std::u16string& text, TokenId,
                                      std::u16string& translation, Alignment& alignment) {
    texts.push_back(text);
    translate(text, translation, alignment);
}

FakeChainHelper::FakeChainHelper(IDispatch* source, IDispatch* sink, std::vector<std::u16string> contextStrings,
                                 std::string schemeName)
    : SGMLTranslationChainHelper(source, nullptr, sink, nullptr, std::move(contextStrings), nullptr),
      ender_(nullptr, &TokenIds(), &TokenTextsTable(), nullptr, nullptr),
      filter_(nullptr, &TokenIds(), &TokenTextsTable(), &CorrespondenceStore(), &MarkupTags(), nullptr, nullptr),
      tagTranslator_(nullptr, &MarkupTags(), &TokenIds(), &TokenTextsTable()),
      schemeName_(std::move(schemeName)) {
    ComPtr<IPOSSettingTranslationSource> sentences;
    if (source != nullptr &&
        SUCCEEDED(source->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) && sentences)
        ender_.SetSplitting(false);
}

FakeChainHelper::~FakeChainHelper() { ChainSlot().reset(); }

void FakeChainHelper::ConfigureChain() {
    SGMLTranslationChain& chain = *Chain();
    chain.SetSentenceEnder(&ender_);
    chain.SetTranslationFilter(&filter_);
    chain.SetTagTranslator(&tagTranslator_);
    chain.SetMarkupSchemeName(schemeName_);
}

}  // namespace pennaro::je::testing
