#include "engine/common/CharacterStreamSources.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TextOffsetAdjuster.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {
namespace {

struct OwnedBstr {
    BSTR value = nullptr;
    ~OwnedBstr() { SysFreeString(value); }
};

}  // namespace

MyStreamSrc::MyStreamSrc(IUnknown* source) {
    if (source == nullptr) throw HRESULT{E_FAIL};
    const HRESULT hr = source->QueryInterface(IID_ITranslationSource, source_.AsOutVoid());
    if (FAILED(hr) || !source_) throw HRESULT{E_NOINTERFACE};
}

MyStreamSrc::~MyStreamSrc() = default;

std::u16string MyStreamSrc::ReadChunk() {
    OwnedBstr chunk;
    const HRESULT hr = source_->ReadCharacters(&chunk.value);
    if (FAILED(hr)) throw hr;
    std::u16string text = chunk.value ? std::u16string(chunk.value, SysStringLen(chunk.value))
                                      : std::u16string();
    std::replace(text.begin(), text.end(), u'\0', u' ');
    return text;
}

void MyStreamSrc::Refill() {
    buffer_ = ReadChunk();
    readPosition_ = 0;
}

TokenId& MyStreamSrc::Produce(TokenId& out) {
    if (readPosition_ >= buffer_.size()) Refill();
    const TokenId id = Allocator()->NewToken(TokenType::Word);
    if (readPosition_ >= buffer_.size()) return out = MakeTokenId(TokenSerialOf(id), TokenType::Eof);
    TextTable()->Put(id, std::u16string_view(buffer_).substr(readPosition_, 1));
    ++readPosition_;
    return out = id;
}

std::u16string MyStreamSrcWithNativeToNL::ReadFoldedChunk() {
    for (;;) {
        std::u16string chunk = ReadChunk();
        if (chunk.empty()) return chunk;
        if (previousEndedWithCR_ && chunk.front() == u'\n') chunk.erase(0, 1);
        previousEndedWithCR_ = !chunk.empty() && chunk.back() == u'\r';
        if (chunk.empty()) continue;  // only the LF of a pair: not the end
        TextOffsetAdjuster nothing;
        return ConvertCrLfToLf(chunk, nothing);
    }
}

void MyStreamSrcWithNativeToNL::Refill() {
    buffer_ = ReadFoldedChunk();
    readPosition_ = 0;
}

void ResettableStreamSrcWithNativeToNL::Refill() {
    readPosition_ = buffer_.size();
    buffer_ += ReadFoldedChunk();
}

void ResettableStreamSrcWithNativeToNL::SetReadPosition(std::size_t position) {
    readPosition_ = std::min(position, buffer_.size());
}

void ResettableStreamSrcWithNativeToNL::DiscardFront(std::size_t count) {
    count = std::min(count, readPosition_);
    buffer_.erase(0, count);
    readPosition_ -= count;
}

}  // namespace pennaro
