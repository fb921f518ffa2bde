#include "servers/webproxy/ProxyTransSinkShowBoth.h"

#include "platform/com/ApartmentCalls.h"

namespace pennaro {

void ProxyTransSinkShowBoth::SetSource(IUnknown* source) {
    ComPtr<IDispatch> dispatch;
    HRESULT hr = source ? source->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()) : E_POINTER;
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<IStream> stream;
    hr = CoMarshalInterThreadInterfaceInStream(IID_IDispatch, dispatch.Get(), &stream);
    if (FAILED(hr)) throw static_cast<long>(hr);
    stream_ = stream;
    StartChainThread();
}

void ProxyTransSinkShowBoth::OnChainThreadStart() {
    ComPtr<IDispatch> dispatch;
    IStream* stream = stream_.Get();
    stream_.Detach();
    sourceTaken_ = true;
    const HRESULT hr = CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, dispatch.AsOutVoid());
    if (FAILED(hr)) throw static_cast<long>(hr);
    // A source without the second face: the formatter has no source text.
    dispatch->QueryInterface(IID_IProxyTranslationSource, source_.AsOutVoid());
}

Producer* ProxyTransSinkShowBoth::InsertFormatter(Producer* tokenizer, const SGMLMarkupTags&,
                                                  TokenIdAllocator& allocator, TokenTextTable& texts) {
    formatter_.Setup(tokenizer, &allocator, &texts, source_.Get(), targetLanguage_);
    return &formatter_;
}

}  // namespace pennaro
