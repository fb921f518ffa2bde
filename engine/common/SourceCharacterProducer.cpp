#include "engine/common/SourceCharacterProducer.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

SourceCharacterProducer::SourceCharacterProducer(IUnknown* source) : source_(source) {
    if (!source_) throw static_cast<long>(E_FAIL);
}

TokenId& SourceCharacterProducer::Produce(TokenId& out) {
    if (!ended_ && position_ >= chunk_.size()) {
        ComPtr<ITranslationSource> reader;
        if (FAILED(source_->QueryInterface(IidOf<ITranslationSource>(), reader.AsOutVoid())) || !reader) {
            throw static_cast<long>(E_NOINTERFACE);
        }
        Bstr text;
        const HRESULT hr = reader->ReadCharacters(&text);
        if (FAILED(hr)) throw static_cast<long>(hr);
        chunk_.assign(BstrView(text.Get()));
        position_ = 0;
        ended_ = chunk_.empty();
    }
    if (ended_) {
        out = Allocator()->NewToken(TokenType::Eof);
        return out;
    }
    out = Allocator()->NewToken(TokenType::Word);
    if (TextTable() != nullptr) TextTable()->Put(out, std::u16string_view(chunk_).substr(position_, 1));
    ++position_;
    return out;
}

}  // namespace pennaro
