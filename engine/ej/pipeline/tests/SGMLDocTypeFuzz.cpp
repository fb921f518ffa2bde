// Feeds arbitrary text, handed out in chunks of arbitrary sizes, to the
// document type reader. The identifier must be a piece of the text as the
// reader reads it (each chunk's line ends folded, a NUL read as a blank), or
// empty, and the source must not be read again once it has said it ended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/common/markup/SGMLDocTypeReader.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace {

using namespace pennaro;

// Hands out the text in chunks of the given sizes, then empty texts.
class ChunkedSource : public CComObjectRootEx<CComMultiThreadModel>,
                      public IDispatchImpl<ChunkedSource, ITranslationSource> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ChunkedSource, IDispatch, ITranslationSource>(),
            InterfaceEntryOf<ChunkedSource, ITranslationSource>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadCharacters(BSTR* data) override {
        if (at >= text.size()) ++readsAtEnd;
        const std::size_t size = std::min(text.size() - std::min(at, text.size()), NextSize());
        const std::u16string chunk = text.substr(std::min(at, text.size()), size);
        *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
        at += size;
        read += Folded(chunk);
        return S_OK;
    }
    std::size_t NextSize() {
        seed = seed * 1103515245u + 12345u;
        return 1 + (seed >> 16) % 29;
    }

    static std::u16string Folded(const std::u16string& chunk) {
        std::u16string out;
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            if (chunk[i] == u'\r') {
                out.push_back(u'\n');
                if (i + 1 < chunk.size() && chunk[i + 1] == u'\n') ++i;
            } else {
                out.push_back(chunk[i] == 0 ? u' ' : chunk[i]);
            }
        }
        return out;
    }

    std::u16string text;
    std::u16string read;  // the text handed out, as the reader reads it
    std::size_t at = 0;
    std::uint32_t seed = 0;
    int readsAtEnd = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CComObject<ChunkedSource>* source = nullptr;
    if (FAILED(CComObject<ChunkedSource>::CreateInstance(&source))) std::abort();
    source->AddRef();
    source->seed = data[0];
    // Bytes are characters; 0xFF takes the next two bytes as any 16-bit unit.
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            source->text.push_back(static_cast<char16_t>(data[i + 1] | data[i + 2] << 8));
            i += 2;
        } else {
            source->text.push_back(static_cast<char16_t>(data[i]));
        }
    }
    {
        TokenIdAllocator allocator;
        ProducerFromITranslationSource producer(static_cast<ITranslationSource*>(source), &allocator,
                                                false);
        const std::u16string docType = ReadSGMLDocType(producer, allocator);
        if (!docType.empty() && source->read.find(docType) == std::u16string::npos) std::abort();
        if (source->readsAtEnd > 1) std::abort();
    }
    source->Release();
    return 0;
}
