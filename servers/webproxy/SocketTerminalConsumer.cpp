#include "servers/webproxy/SocketTerminalConsumer.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/CodePage.h"

namespace pennaro {

SocketTerminalConsumer::SocketTerminalConsumer(AbstractBufferedWriteSocketWrapper& writer, Producer* upstream,
                                               TokenTextTable* texts)
    : writer_(writer) {
    SetProducer(upstream);
    SetTokenTextTable(texts);
}

void SocketTerminalConsumer::SetCodePage(std::uint32_t codePage) {
    codePage_ = (codePage == 51932 || codePage == 50220) ? 932 : codePage;
}

bool SocketTerminalConsumer::Consume() {
    const TokenId token = Pull();
    const bool end = TokenTypeOf(token) == TokenType::Eof;
    std::u16string text = std::move(highSurrogate_);
    highSurrogate_.clear();
    const char16_t* stored = nullptr;
    if (!end && textTable_->Find(token, &stored)) {
        text += stored;
        textTable_->Erase(TokenSerialOf(token));
    }
    if (!end && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        highSurrogate_ = text.substr(text.size() - 1);
        text.pop_back();
    }
    if (!text.empty()) {
        const auto bytes = EncodeCodePage(text, codePage_);
        if (bytes && !bytes->empty()) writer_.Write(*bytes);
    }
    return !end;
}

}  // namespace pennaro
