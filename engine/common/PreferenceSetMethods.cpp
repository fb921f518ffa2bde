#include "engine/common/PreferenceSetMethods.h"

#include "engine/common/AutomationCall.h"
#include "platform/com/AutomationText.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro {
namespace {

// The tags of a VT_ARRAY | VT_BSTR VARIANT, a null element read as "".
HRESULT TagsOf(const VARIANT& tags, std::vector<std::u16string>& out) {
    if (tags.vt != (VT_ARRAY | VT_BSTR) || tags.parray == nullptr) return E_INVALIDARG;
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(tags.parray, &data);
    if (FAILED(hr)) return hr;
    const BSTR* texts = static_cast<const BSTR*>(data);
    const ULONGLONG count = SafeArrayElementCount(tags.parray);
    for (ULONGLONG i = 0; i < count; ++i) out.emplace_back(BstrView(texts[i]));
    SafeArrayUnaccessData(tags.parray);
    return S_OK;
}

}  // namespace

HRESULT GetStoredPreference(const PreferenceStore& store, BSTR prefName, BSTR* prefValue) {
    if (prefValue == nullptr) return E_POINTER;
    try {
        const std::optional<std::u16string> value = store.Get(BstrView(prefName));
        if (!value) return E_INVALIDARG;
        BSTR copy = SysAllocStringLen(value->data(), static_cast<UINT>(value->size()));
        if (copy == nullptr) return E_OUTOFMEMORY;
        *prefValue = copy;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PutStoredPreference(PreferenceStore& store, BSTR prefName, BSTR value) {
    try {
        store.Put(BstrView(prefName), BstrView(value));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ClearStoredPreference(PreferenceStore& store, BSTR prefName) {
    return store.Clear(BstrView(prefName)) ? S_OK : E_INVALIDARG;
}

HRESULT ClearAllStoredPreferences(PreferenceStore& store) {
    store.ClearAll();
    return S_OK;
}

HRESULT GetStoredPreferenceTags(const PreferenceStore& store, VARIANT* prefsTagNames) {
    return AnswerNamesOf(prefsTagNames, [&] { return store.Tags(); });
}

HRESULT GetStoredChangeCount(const PreferenceStore& store, UINT* changeCount) {
    if (changeCount == nullptr) return E_POINTER;
    *changeCount = store.ChangeCount();
    return S_OK;
}

HRESULT CopyPreferencesInto(const PreferenceStore& store, ITranslationPreferences2* copy,
                            IDispatch** result) {
    if (result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    if (copy == nullptr) return E_FAIL;
    try {
        for (const PreferenceStore::Pair& pair : store.Pairs()) {
            Bstr tag(pair.first);
            Bstr value(pair.second);
            if (tag.IsNull() || value.IsNull()) return E_OUTOFMEMORY;
            const HRESULT hr = copy->put_Preference(tag.Get(), value.Get());
            if (FAILED(hr)) return hr;
        }
        return copy->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT MergePreferencesInto(ITranslationPreferences2* target, IDispatch* from) {
    if (from == nullptr) return E_INVALIDARG;
    try {
        ComPtr<ITranslationPreferences2> source;
        if (FAILED(from->QueryInterface(IidOf<ITranslationPreferences2>(), source.AsOutVoid()))) {
            return E_NOINTERFACE;
        }
        Variant tagArray;
        HRESULT hr = source->get_PreferenceTags(&tagArray);
        if (FAILED(hr)) return hr;
        std::vector<std::u16string> tags;
        hr = TagsOf(tagArray, tags);
        if (FAILED(hr)) return hr;
        for (const std::u16string& name : tags) {
            Bstr tag(name);
            Bstr value;
            hr = source->get_Preference(tag.Get(), &value);
            if (FAILED(hr)) return hr;
            if (value.IsNull()) value = Bstr(u"");
            hr = target->put_Preference(tag.Get(), value.Get());
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace pennaro
