#include "engine/common/TranslationErrorHelper.h"

#include <string>

#include "engine/common/ErrorMessageText.h"
#include "platform/com/ErrorInfo.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

void CopyArgument(const VARIANT* given, Variant& copy) {
    if (given == nullptr) return;
    const HRESULT hr = VariantCopy(&copy, given);
    if (FAILED(hr)) {
        copy.Clear();
        copy.vt = VT_ERROR;
        copy.scode = hr;
    }
}

}  // namespace

ITranslationErrorHelper::ITranslationErrorHelper(IDispatch* errorInterface) {
    if (errorInterface != nullptr) {
        errorInterface->QueryInterface(IidOf<ITranslationError>(), client_.AsOutVoid());
    }
}

HRESULT ITranslationErrorHelper::LogError(LONG severity, LONG code, const VARIANT* arg1,
                                          const VARIANT* arg2, const VARIANT* arg3,
                                          const VARIANT* arg4, const char16_t* summary) {
    if (!client_) return S_OK;
    Variant copies[4];
    CopyArgument(arg1, copies[0]);
    CopyArgument(arg2, copies[1]);
    CopyArgument(arg3, copies[2]);
    CopyArgument(arg4, copies[3]);

    std::u16string text;
    if (summary != nullptr) {
        text = summary;
    } else if (WantsSummaryText()) {
        text = ConvertNarrowToWideAnsi(
            ErrorMessageText(code, &copies[0], &copies[1], &copies[2], &copies[3], nullptr));
    }
    Bstr message(text);
    const HRESULT hr = client_->LogError(severity, code, copies[0], copies[1], copies[2], copies[3],
                                         message.Get());
    if (FAILED(hr)) throw static_cast<long>(hr);

    if (WantsErrorInfo()) {
        ComPtr<ICreateErrorInfo> create;
        if (SUCCEEDED(CreateErrorInfo(&create))) {
            create->SetDescription(message.Get());
            ComPtr<IErrorInfo> info;
            if (SUCCEEDED(create.As(&info))) SetErrorInfo(0, info.Get());
        }
    }
    return S_OK;
}

}  // namespace pennaro
