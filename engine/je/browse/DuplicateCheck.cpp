#include "engine/je/browse/DuplicateCheck.h"

#include "engine/common/StringListFromVariant.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"

namespace pennaro::je::browse {

namespace {

void Check(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

struct BaseFormAndPOS {
    std::u16string baseForm, pos;
    bool operator==(const BaseFormAndPOS&) const = default;
};

BaseFormAndPOS Read(IDispatch* object) {
    ComPtr<IDictionaryLookupResultEntry> entry;
    Check(object->QueryInterface(IidOf<IDictionaryLookupResultEntry>(), entry.AsOutVoid()));
    Variant forms;
    Check(entry->get_SourceInflection(Bstr(u"Base Form").Get(), &forms));
    const std::vector<std::u16string> list = StringListFromVariant(forms);
    Bstr pos;
    Check(entry->get_SourcePartOfSpeech(&pos));
    return {list.empty() ? std::u16string() : list.front(), std::u16string(pos.View())};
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
        Check(CComObject<DictionaryBrowserLookupResultCallback>::CreateInstance(&made));
        ComPtr<IDictionaryBrowsingLookupResultCallback> callback(made);
        Check(run({wanted.baseForm, u"SourceText", u"ExactMatch", wanted.pos}, callback.Get()));
        if (!made->Done()) throw static_cast<long>(E_FAIL);  // ended without its end notice
        for (const ComPtr<IDispatch>& found : made->Results())
            if (Read(found.Get()) == wanted) return ReportDuplicateEntry(outcome);
        return true;
    } catch (...) {
        return ReportDuplicateCheckFailure(outcome);
    }
}

}  // namespace pennaro::je::browse
