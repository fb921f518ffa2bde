#include "engine/je/browse/DuplicateCheck.h"

#include "engine/common/AutomationCall.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"

namespace pennaro::je::browse {

namespace {

struct BaseFormAndPOS {
    std::u16string baseForm, pos;
    bool operator==(const BaseFormAndPOS&) const = default;
};

BaseFormAndPOS Read(IDispatch* object) {
    const auto entry = RequiredFace<IDictionaryLookupResultEntry>(object);
    const std::vector<std::u16string> forms = ReadNames(
        [&](VARIANT* o) { return entry->get_SourceInflection(Bstr(u"Base Form").Get(), o); });
    return {forms.empty() ? std::u16string() : forms.front(),
            ReadText([&](BSTR* o) { return entry->get_SourcePartOfSpeech(o); })};
}

}  // namespace

const InterfaceEntry* DictionaryBrowserLookupResultCallback::GetInterfaceMap() {
    using C = DictionaryBrowserLookupResultCallback;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<C, IDictionaryBrowsingLookupResultCallback>(),
        InterfaceEntryOf<C, IDispatch, IDictionaryBrowsingLookupResultCallback>(), InterfaceMapEnd()};
    return map;
}

HRESULT DictionaryBrowserLookupResultCallback::LookupResult(IDispatch* nextItem) {
    try {
        ObjectLock lock(this);
        if (nextItem == nullptr)
            done_ = true;
        else
            results_.emplace_back(nextItem);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

bool DictionaryBrowserLookupResultCallback::Done() {
    ObjectLock lock(this);
    return done_;
}

std::vector<ComPtr<IDispatch>> DictionaryBrowserLookupResultCallback::Results() {
    ObjectLock lock(this);
    return results_;
}

bool DuplicateCheck(const LookupRunner& run, IDispatch* oldEntry, IDispatch* newEntry, CheckOutcome& outcome) {
    outcome.whichInflection.clear();
    outcome.miscData.clear();
    outcome.messages.clear();
    try {
        const BaseFormAndPOS wanted = Read(newEntry);
        if (oldEntry != nullptr && Read(oldEntry) == wanted) return true;
        CComObject<DictionaryBrowserLookupResultCallback>* made = nullptr;
        ThrowIfFailed(CComObject<DictionaryBrowserLookupResultCallback>::CreateInstance(&made));
        ComPtr<IDictionaryBrowsingLookupResultCallback> callback(made);
        ThrowIfFailed(
            run({wanted.baseForm, u"SourceText", u"ExactMatch", wanted.pos}, callback.Get()));
        if (!made->Done()) throw static_cast<long>(E_FAIL);  // ended without its end notice
        for (const ComPtr<IDispatch>& found : made->Results())
            if (Read(found.Get()) == wanted) return ReportDuplicateEntry(outcome);
        return true;
    } catch (...) {
        return ReportDuplicateCheckFailure(outcome);
    }
}

}  // namespace pennaro::je::browse
