#include "engine/je/browse/ValidationErrorDetails.h"

#include "engine/common/AutomationCall.h"

namespace pennaro::je::browse {

const InterfaceEntry* MySimpleUDValidationErrorDetails::GetInterfaceMap() {
    using D = MySimpleUDValidationErrorDetails;
    static constexpr InterfaceEntry map[] = {InterfaceEntryOf<D, IUDValidationErrorDetails2>(),
                                             InterfaceEntryOf<D, IDispatch, IUDValidationErrorDetails2>(),
                                             InterfaceEntryOf<D, IUDValidationErrorDetails, IUDValidationErrorDetails2>(),
                                             InterfaceMapEnd()};
    return map;
}

void MySimpleUDValidationErrorDetails::FinalRelease() {
    ComPtr<IDispatch> entry;
    {
        ObjectLock lock(this);
        entry.Swap(whichEntry_);
        messages_.clear();
    }
}

HRESULT MySimpleUDValidationErrorDetails::get_FieldCode(LONG* value) {
    if (value == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *value = fieldCode_;
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::put_FieldCode(LONG value) {
    ObjectLock lock(this);
    fieldCode_ = value;
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::get_WhichInflection(BSTR* value) {
    return AnswerTextOf(value, [&] {
        ObjectLock lock(this);
        return whichInflection_;
    });
}

HRESULT MySimpleUDValidationErrorDetails::put_WhichInflection(BSTR value) {
    return RunAutomationCall([&] {
        std::u16string text(BstrView(value));
        ObjectLock lock(this);
        whichInflection_.swap(text);
    });
}

HRESULT MySimpleUDValidationErrorDetails::get_MiscData(BSTR* value) {
    return AnswerTextOf(value, [&] {
        ObjectLock lock(this);
        return miscData_;
    });
}

HRESULT MySimpleUDValidationErrorDetails::put_MiscData(BSTR value) {
    return RunAutomationCall([&] {
        std::u16string text(BstrView(value));
        ObjectLock lock(this);
        miscData_.swap(text);
    });
}

HRESULT MySimpleUDValidationErrorDetails::get_WhichEntry(IDispatch** value) {
    if (value == nullptr) return E_POINTER;
    ObjectLock lock(this);
    ComPtr<IDispatch> held = whichEntry_;
    *value = held.Detach();
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::put_WhichEntry(IDispatch* value) {
    ComPtr<IDispatch> entry(value);
    {
        ObjectLock lock(this);
        entry.Swap(whichEntry_);
    }
    // The old entry goes outside the lock: its release may run its owner's code.
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::get_UILanguageMessage(BSTR language, BSTR* message) {
    return AnswerTextOf(message, [&]() -> std::u16string {
        ObjectLock lock(this);
        auto found = messages_.find(std::u16string(BstrView(language)));
        if (found == messages_.end()) found = messages_.find(u"English");
        return found == messages_.end() ? std::u16string() : found->second;
    });
}

HRESULT MySimpleUDValidationErrorDetails::put_UILanguageMessage(BSTR language, BSTR message) {
    return RunAutomationCall([&] {
        std::u16string name(BstrView(language)), text(BstrView(message));
        ObjectLock lock(this);
        messages_[std::move(name)] = std::move(text);
    });
}

}  // namespace pennaro::je::browse
