#pragma once
// The part of a preference set object that both engines' objects have
// alike: the store and its plain ITranslationPreferences2 operations
// (PreferenceSetMethods.h), IPersistStream and IPersistStorage over the
// stored form of StoredPreferences.h. An engine's object derives from it:
//
//   class TranslationPreferences
//       : public CComObjectRootEx<CComMultiThreadModel>,
//         public CComCoClass<TranslationPreferences, &CLSID_...>,
//         public PreferenceSetObject<TranslationPreferences>, ... {
//       static constexpr LoadedSetRule kLoadedSetRule = ...;
//       // Clone, MergeInPreferences, Validate, the dictionary names.
//   };
//
// T names its class id (GetObjectCLSID, as CComCoClass gives it) and how a
// loaded set is taken (kLoadedSetRule). No storage or stream is kept between
// calls, so SaveCompleted and HandsOffStorage have nothing to do.
#include "engine/common/PreferenceSetMethods.h"
#include "engine/common/PreferenceStore.h"
#include "engine/common/StoredPreferences.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"

namespace pennaro {

template <typename T>
class PreferenceSetObject : public IDispatchImpl<T, ITranslationPreferences2>,
                            public IPersistStream,
                            public IPersistStorage {
  public:
    PreferenceStore& Store() { return store_; }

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
};

}  // namespace pennaro
