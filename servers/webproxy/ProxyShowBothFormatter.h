#pragma once
// The interlinear page (mode B): every block of the source page followed
// by its translation in a FONT element of colour #803030. The formatter
// reads two streams, the translated page from upstream and the source page
// as the engine has taken it (through the page source's consumed text),
// and aligns them on the tags the markup scheme marks BREAKING:
//
//   source <P>Hello.</P>, translation <P>[Hello].</P>
//   -> <P>Hello.<BR><FONT COLOR="#803030">[Hello].</FONT></P>
//
// The source's markup and text are copied; of the translation only its
// text and references are kept (its inline tags are dropped). A boundary
// one stream lacks defers the segments of both until a later boundary
// matches or the page ends; the deferred translations then go out together
// in one FONT element. Before the body starts nothing is inserted; inside
// SELECT and right after a P or BR tag no BR is put before the FONT.
//
// The scheme is chosen by the engine's target language: "Japanese" gives
// builtin://HTMLMarkupJ, any other builtin://HTMLMarkup.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/ProxyServer.h"

namespace pennaro {

class SGMLTokenizer;

// The source page as the engine has consumed it: waits in
// GetConsumedSourceText until the engine has read more or the source is
// finished; EOF after that. Without a source, EOF at once.
class ProxySourceProducer final : public Producer {
  public:
    void SetSource(IProxyTranslationSource* source) { source_ = source; }
    TokenId& Produce(TokenId& out) override;

  private:
    ComPtr<IProxyTranslationSource> source_;
    TokenId last_ = kNoTokenId;
    bool ended_ = false;
};

class ProxyShowBothFormatter final : public Filter {
  public:
    // Loads a scheme into tags (location "builtin://...") with the texts.
    using SchemeLoader = std::function<void(SGMLMarkupTags& tags, const std::string& location, TokenTextTable* texts)>;

    ProxyShowBothFormatter();
    ~ProxyShowBothFormatter() override;

    // Before the first Produce.
    void Setup(Producer* translated, TokenIdAllocator* allocator, TokenTextTable* texts,
               IProxyTranslationSource* source, std::u16string targetLanguage);
    void SetSchemeLoader(SchemeLoader loader) { loader_ = std::move(loader); }

    TokenId& Produce(TokenId& out) override;

  private:
    struct PendingSegment {
        TokenId tag;
        std::vector<TokenId> tokens;
    };

    void EnsureSchemeLoaded();
    bool IsBoundary(TokenId token) const;
    bool HasFlag(TokenId token, bool TagInfo::*flag) const;
    bool Parses(TokenId token, MarkupKind* kind) const;
    bool TagsMatch(TokenId x, TokenId y) const;
    bool IsNamed(TokenId token, std::u16string_view name) const;
    bool HasVisibleText(const std::vector<TokenId>& tokens) const;
    TokenId NewToken(unsigned type, std::u16string_view text);
    TokenId NextSource();

    void HandleBoundaryToken(TokenId token);
    bool SyncSource(TokenId token);
    void ConsumeSourceSegments(std::size_t index);
    void ConsumeTranslatedSegments(std::size_t index);
    void EmitAllPendingSource();
    void FlushPendingTranslation();
    void FinishFormatting(TokenId end);
    void EmitSourceTokens(std::vector<TokenId>& tokens);
    void EmitTranslatedTokens(std::vector<TokenId>& tokens);
    void EmitTranslationOpen();
    void EmitTranslationClose();
    void Emit(TokenId token);

    SGMLMarkupTags tags_;
    bool schemeLoaded_ = false;
    SchemeLoader loader_;
    std::u16string targetLanguage_;
    ProxySourceProducer source_;
    std::unique_ptr<SGMLTokenizer> sourceTokenizer_;
    bool sourceEnded_ = false;
    bool finished_ = false;
    bool bodyStarted_ = false;
    bool outsideSelect_ = true;
    bool lastNotParagraphOrBreak_ = true;
    std::deque<TokenId> output_;
    std::vector<TokenId> translated_;  // A
    std::vector<TokenId> source_segment_;  // B
    std::vector<PendingSegment> deferredSource_;      // C
    std::vector<PendingSegment> deferredTranslated_;  // D
};

}  // namespace pennaro
