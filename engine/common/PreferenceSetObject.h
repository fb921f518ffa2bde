#pragma once
// The part of a preference set object that both engines' objects have
// alike: the store and its plain ITranslationPreferences2 operations
// (PreferenceSetMethods.h), Clone, the seven name tests and the seven
// display names of IDictionaryNameInfo by dictionary kind, ISupportErrorInfo,
// IPersistStream and IPersistStorage over the stored form of
// StoredPreferences.h. An engine's object derives from it:
//
//   class TranslationPreferences
//       : public CComObjectRootEx<CComMultiThreadModel>,
//         public CComCoClass<TranslationPreferences, &CLSID_...>,
//         public PreferenceSetObject<TranslationPreferences>, ... {
//       static constexpr LoadedSetRule kLoadedSetRule = ...;
//       static bool IsDictionaryName(DictionaryKind kind, std::u16string_view name);
//       static std::u16string DictionaryDisplayName(DictionaryKind kind, std::u16string_view file,
//                                                   std::u16string_view uiLanguage);
//       // MergeInPreferences, Validate, ValidateDictionary, the suffixes.
//   };
//
// T names its class id (GetObjectCLSID, as CComCoClass gives it), how a
// loaded set is taken (kLoadedSetRule), which names are of a kind and the
// name users see for a file of a kind (a display name that throws
// std::bad_alloc answers E_OUTOFMEMORY). Null BSTR arguments are the empty
// text. No storage or stream is kept between calls, so SaveCompleted and
// HandsOffStorage have nothing to do.
#include <string>
#include <string_view>

#include "engine/common/DictionaryKind.h"
#include "engine/common/PreferenceSetMethods.h"
#include "engine/common/PreferenceStore.h"
#include "engine/common/StoredPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"

namespace pennaro {

template <typename T>
class PreferenceSetObject : public IDispatchImpl<T, ITranslationPreferences2>,
                            public IDispatchImpl<T, IDictionaryNameInfo>,
                            public ISupportErrorInfo,
                            public IPersistStream,
                            public IPersistStorage {
  public:
    PreferenceStore& Store() { return store_; }

    // A new, empty set of T (one reference, handed to `result`).
    static HRESULT CreateSet(ITranslationPreferences2** result) {
        if (result == nullptr) return E_POINTER;
        return CreateComInstance<T>(nullptr, IidOf<ITranslationPreferences2>(), reinterpret_cast<void**>(result));
    }

    // T's interface map: the set's own interfaces, then `Extra` (T's own).
    template <typename... Extra>
    static const InterfaceEntry* InterfaceMapWith() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<T, IDispatch, ITranslationPreferences2>(),
                                                 InterfaceEntryOf<T, ITranslationPreferences2>(),
                                                 InterfaceEntryOf<T, IDictionaryNameInfo>(),
                                                 InterfaceEntryOf<T, ISupportErrorInfo>(),
                                                 InterfaceEntryOf<T, Extra>()...,
                                                 InterfaceEntryOf<T, IPersistStorage>(),
                                                 InterfaceEntryOf<T, IPersistStream>(),
                                                 InterfaceMapEnd()};
        return map;
    }

    HRESULT get_Preference(BSTR prefName, BSTR* prefValue) override {
        return GetStoredPreference(store_, prefName, prefValue);
    }
    HRESULT put_Preference(BSTR prefName, BSTR value) override {
        return PutStoredPreference(store_, prefName, value);
    }
    HRESULT ClearPreference(BSTR prefName) override { return ClearStoredPreference(store_, prefName); }
    HRESULT ClearAllPreferences() override { return ClearAllStoredPreferences(store_); }
    HRESULT get_PreferenceTags(VARIANT* prefsTagNames) override {
        return GetStoredPreferenceTags(store_, prefsTagNames);
    }
    HRESULT get_ChangeCount(UINT* changeCount) override { return GetStoredChangeCount(store_, changeCount); }
    HRESULT IncrementChangeCount() override {
        store_.IncrementChangeCount();
        return S_OK;
    }

    // A new object of T holding every pair (one counted change per name).
    HRESULT Clone(IDispatch** copiedPreferenceObject) override {
        if (copiedPreferenceObject == nullptr) return E_INVALIDARG;
        *copiedPreferenceObject = nullptr;
        ComPtr<ITranslationPreferences2> copy;
        const HRESULT hr = CreateSet(&copy);
        if (FAILED(hr)) return hr;
        return CopyPreferencesInto(store_, copy.Get(), copiedPreferenceObject);
    }

    // `valid` is 1 when T takes the name for one of the kind, else 0.
    HRESULT IsSystemDictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::System, name, valid);
    }
    HRESULT IsTechnicalDictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::Technical, name, valid);
    }
    HRESULT IsUserDictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::User, name, valid);
    }
    HRESULT IsTMADictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::Memory, name, valid);
    }
    HRESULT IsSEFDictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::SentenceEnd, name, valid);
    }
    HRESULT IsPreEditDictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::PreEdit, name, valid);
    }
    HRESULT IsPostEditDictionaryName(BSTR name, LONG* valid) override {
        return AnswerKindTest(DictionaryKind::PostEdit, name, valid);
    }

    // IDictionaryNameInfo: T's display name of the file.
    HRESULT GetPrettySystemDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::System, file, uiLanguage, prettyName);
    }
    HRESULT GetPrettyUserDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::User, file, uiLanguage, prettyName);
    }
    HRESULT GetPrettyUserTMAName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::Memory, file, uiLanguage, prettyName);
    }
    HRESULT GetPrettyTechDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::Technical, file, uiLanguage, prettyName);
    }
    HRESULT GetPrettySEFDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::SentenceEnd, file, uiLanguage, prettyName);
    }
    HRESULT GetPrettyPreDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::PreEdit, file, uiLanguage, prettyName);
    }
    HRESULT GetPrettyPostDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) override {
        return AnswerKindName(DictionaryKind::PostEdit, file, uiLanguage, prettyName);
    }

    // ISupportErrorInfo: S_OK for ITranslationPreferences2 only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IidOf<ITranslationPreferences2>() ? S_OK : S_FALSE;
    }

    // IPersistStream and IPersistStorage: a load replaces the whole set by
    // T's rule, or leaves it as it was with STG_E_READFAULT; a save refuses
    // a set that could not be loaded back (E_INVALIDARG); GetSizeMax is the
    // size a save would write.
    HRESULT GetClassID(CLSID* classId) override {
        if (classId == nullptr) return E_POINTER;
        *classId = T::GetObjectCLSID();
        return S_OK;
    }
    HRESULT IsDirty() override { return store_.IsDirty() ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override { return LoadStoredPreferences(store_, stream, T::kLoadedSetRule); }
    HRESULT Save(IStream* stream, BOOL clearDirty) override {
        return SaveStoredPreferences(store_, stream, clearDirty != FALSE);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override { return StoredPreferencesSizeMax(store_, size); }
    HRESULT InitNew(IStorage* storage) override { return InitNewPreferenceStorage(store_, storage); }
    HRESULT Load(IStorage* storage) override {
        return LoadPreferenceStorage(store_, storage, T::kLoadedSetRule);
    }
    HRESULT Save(IStorage* storage, BOOL) override { return SavePreferenceStorage(store_, storage); }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

  protected:
    PreferenceStore store_;

  private:
    static HRESULT AnswerKindTest(DictionaryKind kind, BSTR name, LONG* valid) {
        return AnswerNameTest(T::IsDictionaryName(kind, BstrView(name)), valid);
    }
    static HRESULT AnswerKindName(DictionaryKind kind, BSTR file, BSTR uiLanguage, BSTR* prettyName) {
        return AnswerDisplayName(prettyName,
                                 [&] { return T::DictionaryDisplayName(kind, BstrView(file), BstrView(uiLanguage)); });
    }
};

}  // namespace pennaro
