#include "engine/common/browse/ProgressNotifier.h"

namespace pennaro::browse {

ProgressNotifier::ProgressNotifier(IDispatch* progress) : object_(progress) {
    if (progress != nullptr) progress->QueryInterface(IID_ISimpleTranslationProgress, progress_.AsOutVoid());
}

HRESULT ProgressNotifier::NoteBytesProcessed(INT count) const {
    if (!object_) return S_OK;
    if (!progress_) return E_NOINTERFACE;
    return progress_->NoteBytesProcessed(count);
}

void ProgressNotifier::Done(bool finished) const {
    if (progress_) progress_->Done(finished ? 1 : 0);
}

HRESULT ProgressNotifier::EndOfImport(HRESULT hr) const {
    if (hr == E_ABORT) {
        Done(false);
        return S_OK;
    }
    if (SUCCEEDED(hr)) Done(true);
    return hr;
}

}  // namespace pennaro::browse
