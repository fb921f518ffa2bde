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

std::u16string AlternativeOf(std::u16string_view text, unsigned n) {
    std::u16string out;
    for (char16_t c : text) out.push_back(static_cast<char16_t>(0xE000 + 0x800 * n + (c & 0x7FF)));
    return out;
}

void FakeAltTranslationFilter::ComputeAlternates(const std::vector<TokenId>&, const std::u16string& text, TokenId,
                                                 std::vector<Alternative>& alternatives) {
    texts.push_back(text);
    for (unsigned n = 0; n < offered && n < 4 && static_cast<std::int32_t>(n) < MaxAlternates(); ++n) {
        Alignment alignment;
        for (std::uint32_t i = 0; i < text.size(); ++i) {
            SharedWordEntry entry;
            entry.sourceSpans.push_back({i, 1});
            entry.targetSpans.push_back({i, 1});
            alignment.push_back(entry);
        }
        alternatives.emplace_back(AlternativeOf(text, n), std::move(alignment));
    }
}

namespace {

bool ComesInSentences(IDispatch* source) {
    ComPtr<IPOSSettingTranslationSource> sentences;
    return source != nullptr &&
           SUCCEEDED(source->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) &&
           sentences;
}

}  // namespace

FakeChainHelper::FakeChainHelper(IDispatch* source, IDispatch* sink, std::vector<std::u16string> contextStrings,
                                 std::string schemeName)
    : SGMLTranslationChainHelper(source, nullptr, sink, nullptr, std::move(contextStrings), nullptr),
      ender_(nullptr, &TokenIds(), &TokenTextsTable(), nullptr, nullptr),
      filter_(nullptr, &TokenIds(), &TokenTextsTable(), &CorrespondenceStore(), &MarkupTags(), nullptr, nullptr),
      tagTranslator_(nullptr, &MarkupTags(), &TokenIds(), &TokenTextsTable()),
      schemeName_(std::move(schemeName)) {
    if (ComesInSentences(source)) ender_.SetSplitting(false);
}

FakeChainHelper::~FakeChainHelper() { ChainSlot().reset(); }

void FakeChainHelper::ConfigureChain() {
    SGMLTranslationChain& chain = *Chain();
    chain.SetSentenceEnder(&ender_);
    chain.SetTranslationFilter(&filter_);
    chain.SetTagTranslator(&tagTranslator_);
    chain.SetMarkupSchemeName(schemeName_);
}

FakeAltChainHelper::FakeAltChainHelper(IDispatch* source, IDispatch* sink, std::int32_t maxAlternates,
                                       std::vector<std::u16string> contextStrings, std::string schemeName)
    : SGMLAltTranslationChainHelper(source, nullptr, sink, nullptr, std::move(contextStrings), nullptr, 0, 0,
                                    maxAlternates),
      ender_(nullptr, &TokenIds(), &TokenTextsTable(), nullptr, nullptr),
      filter_(nullptr, &TokenIds(), &TokenTextsTable(), &CorrespondenceStore(), &MarkupTags(), nullptr, nullptr, 0,
              0, maxAlternates),
      tagTranslator_(nullptr, &MarkupTags(), &TokenIds(), &TokenTextsTable()),
      schemeName_(std::move(schemeName)) {
    if (ComesInSentences(source)) ender_.SetSplitting(false);
}

FakeAltChainHelper::~FakeAltChainHelper() { ChainSlot().reset(); }

void FakeAltChainHelper::ConfigureChain() {
    SGMLTranslationChain& chain = *Chain();
    chain.SetSentenceEnder(&ender_);
    chain.SetTranslationFilter(&filter_);
    chain.SetTagTranslator(&tagTranslator_);
    chain.SetMarkupSchemeName(schemeName_);
}

}  // namespace pennaro::je::testing
