#pragma once
// The engine's preference set object: a PreferenceStore offered through
// ITranslationPreferences2 (and IDispatch over it), ISupportErrorInfo,
// IInternalObjectIdentification, IPersistStream and IPersistStorage (the
// stored form of PreferenceSetObject.h, a load counting one change). Objects
// are made only inside the engine
// (CreateTranslationPreferences); the class has no class object of its own.
// Each object holds a lock on its server module for its whole life.
//
// Null BSTR arguments are the empty text, so "" is an ordinary tag. Every
// method takes the store's lock for its own reads and writes, never while it
// calls another object, so calls from several threads are safe.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/common/PreferenceSetObject.h"
#include "engine/ej/service/DecorePrefs.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL TranslationPreferences
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<TranslationPreferences, &SorelEJTranslationEngineLib::CLSID_TranslationPreferences>,
      public PreferenceSetObject<TranslationPreferences>,
      public IDispatchImpl<TranslationPreferences, IInternalObjectIdentification> {
  public:
    static constexpr bool kAggregatable = false;
    // A loaded set replaces the old one with one counted change, so a
    // decoded record of the old set is not used again.
    static constexpr LoadedSetRule kLoadedSetRule = ReplaceWithOneCountedChange;

    static const InterfaceEntry* GetInterfaceMap();

    HRESULT FinalConstruct();
    void FinalRelease();

    // The object whose GetInternalObjectID gave `token`, if it lives in this
    // process; the caller holds a reference to it.
    static TranslationPreferences* FromToken(std::uint32_t token);

    // The decoded record of this set: built on the first request after a
    // counted change (the building requests are serialised), then the same
    // record for every request until the next counted change. The first
    // building request's error interface and flag decide the record. A
    // failure is reported to `errorInterface` by the standard failure report
    // and thrown as E_ALREADY_REPORTED (a `long`); nothing is kept then.
    // Holders keep the record alive past later changes.
    std::shared_ptr<const CachedDecorePrefs> GetCachedDecorePrefs(IDispatch* errorInterface,
                                                                  bool noSystemDictionaryAllowed);

    // The kinds by suffix (DictionaryNames.h).
    static bool IsDictionaryName(DictionaryKind kind, std::u16string_view name);
    // DictionaryNames.h's display names; the archive, sentence-end, pre- and
    // post-edit names are the file stems. The technical names come from the
    // program folder's list file.
    static std::u16string DictionaryDisplayName(DictionaryKind kind, std::u16string_view file,
                                                std::u16string_view uiLanguage);

    // ITranslationPreferences2 beyond PreferenceSetObject's:
    HRESULT MergeInPreferences(IDispatch* copyFromPreferenceObject) override;
    // Validate: empty learning-adjustment and e-mail-prefix switches set to
    // "1"; every ".sd" entry (any case) of the dictionary list replaced by
    // the main system dictionary with a warning (severity 2, code 32); then
    // the set decoded and its dictionaries loaded, the record kept. Any
    // failure: the standard failure report (once) and E_FAIL.
    // ValidateDictionary: one location opened as a translation would
    // (CheckDictionaryLocation); failures as for Validate.
    HRESULT Validate(IDispatch* errorInterface) override;
    HRESULT ValidateDictionary(BSTR dictionaryName, IDispatch* errorInterface) override;
    // The ten suffixes of DictionarySuffixes() as a VT_ARRAY | VT_BSTR.
    HRESULT get_DictionarySuffixes(VARIANT* suffixes) override;

    // IInternalObjectIdentification: the process id and this object's token.
    HRESULT GetInternalObjectID(INT* pid, INT* token) override;

  private:
    std::uint32_t token_ = 0;
    std::mutex cacheLock_;
    std::shared_ptr<const CachedDecorePrefs> record_;
    std::uint32_t recordChangeCount_ = 0;  // the change count the record was built at
};

// A new, empty preference set (one reference, handed to `result`).
HRESULT CreateTranslationPreferences(ITranslationPreferences2** result);

}  // namespace pennaro
