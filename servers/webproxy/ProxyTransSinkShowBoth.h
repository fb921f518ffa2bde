#pragma once
// The sink of the interlinear page (mode B): the sink of mode J with the
// interlinear formatter in its chain's formatter slot. The formatter reads
// the page source's consumed text back on the chain thread; the source is
// handed to that thread through a marshalling stream, so the chain starts
// once both the output and the source are set, in either order.
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "servers/webproxy/ProxyShowBothFormatter.h"
#include "servers/webproxy/ProxyTranslationSink.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL ProxyTransSinkShowBoth : public ProxyTranslationSink {
  public:
    // The engine's target language chooses the formatter's scheme.
    void SetTargetLanguage(std::u16string language) { targetLanguage_ = std::move(language); }
    void SetSchemeLoader(ProxyShowBothFormatter::SchemeLoader loader) { formatter_.SetSchemeLoader(std::move(loader)); }

    // Marshals the source for the chain thread and starts the chain when
    // the output is set. A failing marshalling is thrown as its HRESULT.
    void SetSource(IUnknown* source);

  protected:
    Producer* InsertFormatter(Producer* tokenizer, const SGMLMarkupTags& tags, TokenIdAllocator& allocator,
                              TokenTextTable& texts) override;
    void OnChainThreadStart() override;
    bool ReadyToStart() const override { return stream_ != nullptr || sourceTaken_; }

  private:
    ProxyShowBothFormatter formatter_;
    std::u16string targetLanguage_;
    ComPtr<IStream> stream_;
    bool sourceTaken_ = false;
    ComPtr<IProxyTranslationSource> source_;
};

}  // namespace pennaro
