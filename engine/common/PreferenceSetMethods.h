#pragma once
// The automation methods that both engines' preference objects answer alike,
// over the object's PreferenceStore: the plain table operations of
// ITranslationPreferences2, copying a set into a new object, merging another
// set in, and the answers of the name tests and display-name methods. Each
// object's method is one call of these; what differs between the engines
// (validation, suffixes, display names, the load rule) stays in each engine.
//
// Null BSTR arguments are the empty text. Allocation failures give
// E_OUTOFMEMORY; a null out pointer E_POINTER.
#include <new>
#include <string>
#include <vector>

#include "engine/common/PreferenceStore.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro {

// get Preference: E_INVALIDARG for an absent name.
HRESULT GetStoredPreference(const PreferenceStore& store, BSTR prefName, BSTR* prefValue);
// put Preference: a value equal to the present one counts no change.
HRESULT PutStoredPreference(PreferenceStore& store, BSTR prefName, BSTR value);
// ClearPreference: E_INVALIDARG for an absent name.
HRESULT ClearStoredPreference(PreferenceStore& store, BSTR prefName);
HRESULT ClearAllStoredPreferences(PreferenceStore& store);
// get PreferenceTags: VT_ARRAY | VT_BSTR in table order.
HRESULT GetStoredPreferenceTags(const PreferenceStore& store, VARIANT* prefsTagNames);
HRESULT GetStoredChangeCount(const PreferenceStore& store, UINT* changeCount);

// Clone: puts every pair of `store` in table order into `copy` through its
// put Preference (so the copy counts one change per name and is dirty), then
// hands out the copy's IDispatch. E_INVALIDARG for a null `result`; the
// first failing put is answered; anything else thrown gives E_FAIL.
HRESULT CopyPreferencesInto(const PreferenceStore& store, ITranslationPreferences2* copy,
                            IDispatch** result);

// MergeInPreferences: reads `from`'s tags, then each value, and puts it into
// `target` through its put Preference, so only real changes count. A null
// `from`: E_INVALIDARG; one without ITranslationPreferences2: E_NOINTERFACE.
// The first failing read or put stops the merge (what was merged stays) and
// is answered; anything else thrown gives E_FAIL.
HRESULT MergePreferencesInto(ITranslationPreferences2* target, IDispatch* from);

// The 1/0 answer of a name test.
inline HRESULT AnswerNameTest(bool matches, LONG* valid) {
    if (valid == nullptr) return E_POINTER;
    *valid = matches ? 1 : 0;
    return S_OK;
}
// A display name made by `make` as a new BSTR.
template <typename Make>
HRESULT AnswerDisplayName(BSTR* prettyName, Make make) {
    if (prettyName == nullptr) return E_POINTER;
    *prettyName = nullptr;
    try {
        const std::u16string text = make();
        *prettyName = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *prettyName == nullptr ? E_OUTOFMEMORY : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace pennaro
