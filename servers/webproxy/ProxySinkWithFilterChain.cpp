#include "servers/webproxy/ProxySinkWithFilterChain.h"

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLStartOfBodyFilter.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "platform/com/Activation.h"
#include "platform/text/CodePage.h"
#include "servers/webproxy/PageTagTranslator.h"
#include "servers/webproxy/ProxyErrorPages.h"
#include "servers/webproxy/SocketTerminalConsumer.h"

namespace pennaro {

void ApplyStartOfBodySettings(HTMLStartOfBodyFilter& filter, const StartOfBodySettings& settings) {
    filter.SetBaseURL(settings.baseAddress);
    filter.SetPageAddress(settings.pageAddress);
    filter.SetLinkPrefix(settings.linkPrefixFirst, settings.linkPrefixSecond);
    filter.SetBodyInsert(settings.bodyInsert);
}

ProxySinkWithFilterChain::ProxySinkWithFilterChain(Content content) : content_(content) {}

ProxySinkWithFilterChain::~ProxySinkWithFilterChain() {
    // The reply waits for the chain's end before it lets the sink go; a
    // sink dropped without that ends its chain here.
    producer_.EndOfInput();
    if (thread_.joinable()) thread_.join();
}

void ProxySinkWithFilterChain::SetOutput(AbstractBufferedWriteSocketWrapper& writer) {
    writer_ = &writer;
    StartChainThread();
}

void ProxySinkWithFilterChain::StartChainThread() {
    if (thread_.joinable() || writer_ == nullptr || !ReadyToStart()) return;
    thread_ = std::thread([this] { ChainThreadMain(); });
}

void ProxySinkWithFilterChain::SetTrailerText(std::u16string text) {
    producer_.Locked([&] {
        trailer_ = std::move(text);
        return 0;
    });
}

void ProxySinkWithFilterChain::WaitForChainEnd() {
    if (thread_.joinable()) thread_.join();
}

Producer* ProxySinkWithFilterChain::InsertFormatter(Producer* tokenizer, const SGMLMarkupTags&, TokenIdAllocator&,
                                                    TokenTextTable&) {
    return tokenizer;
}

void ProxySinkWithFilterChain::ChainThreadMain() {
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    try {
        OnChainThreadStart();
        TokenIdAllocator allocator;
        TokenTextTable texts;
        RunChain(allocator, texts);
    } catch (...) {
        failed_.store(true);
        try {
            WriteTrailer();
            writer_->Flush();
        } catch (...) {
            // The browser has gone; nothing more can reach it.
        }
        if (onFailure_) onFailure_();
    }
    if (joined) CoUninitialize();
}

void ProxySinkWithFilterChain::WriteTrailer() {
    const std::u16string trailer = producer_.Locked([&] { return trailer_; });
    if (trailer.empty()) return;
    const std::string utf8 = EncodeCodePage(trailer, 65001).value_or(std::string());
    if (content_ == Content::Html) {
        writer_->Write(kClosingTags);
        writer_->Write(EscapeHtmlText(utf8));
    } else {
        writer_->Write("\n\n");
        writer_->Write(utf8);
    }
}

void ProxySinkWithFilterChain::RunChain(TokenIdAllocator& allocator, TokenTextTable& texts) {
    producer_.SetTokenIdAllocator(&allocator);
    producer_.SetTokenTextTable(&texts);
    if (content_ == Content::PlainText) {
        SocketTerminalConsumer consumer(*writer_, &producer_, &texts);
        while (consumer.Consume()) {
        }
        WriteTrailer();
        writer_->Flush();
        return;
    }
    SGMLMarkupTags tags;
    MarkupSchemeReader().Load(tags, "builtin://HTMLMarkup", &texts, nullptr);
    SGMLTokenizer tokenizer(&producer_, &tags, &allocator, &texts);
    Producer* upstream = InsertFormatter(&tokenizer, tags, allocator, texts);
    HTMLStartOfBodyFilter startOfBody(upstream, &tags, &allocator, &texts);
    ApplyStartOfBodySettings(startOfBody, startOfBody_);
    PageTagTranslator translator(&startOfBody, &tags, &allocator, &texts);
    SocketTerminalConsumer consumer(*writer_, &translator, &texts);
    while (consumer.Consume()) {
    }
    WriteTrailer();
    writer_->Flush();
}

}  // namespace pennaro
