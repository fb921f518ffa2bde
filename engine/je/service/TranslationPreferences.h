#pragma once
// The J-to-E engine's preference set object: a PreferenceStore offered
// through ITranslationPreferences2 (and IDispatch over it),
// IDictionaryNameInfo, ISupportErrorInfo, IPersistStorage and
// IPersistStream (PreferenceSetObject.h: the stored form, a load counting no
// change); nothing else. Objects are made inside the engine only
// (CreateTranslationPreferences: GetDefaultPreferences, Clone); each holds a
// lock on its server module for its whole life.
//
// Null BSTR arguments are the empty text. The store's own lock guards every
// read and write, never held while another object is called, so calls from
// several threads are safe.
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/PreferenceSetObject.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je {

class PENNARO_MODULE_LOCAL TranslationPreferences
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<TranslationPreferences, &ZRJETranslationEngineLib::CLSID_TranslationPreferences>,
      public PreferenceSetObject<TranslationPreferences> {
  public:
    static constexpr bool kAggregatable = false;
    // A loaded set is no change: neither counted nor dirty.
    static constexpr LoadedSetRule kLoadedSetRule = ReplaceUncounted;

    static const InterfaceEntry* GetInterfaceMap();

    // The kinds by extension (JeDictionaryKinds.h).
    static bool IsDictionaryName(DictionaryKind kind, std::u16string_view name);
    // JeDictionaryKinds.h's display names; the sentence-end, pre- and
    // post-edit names are the file stems.
    static std::u16string DictionaryDisplayName(DictionaryKind kind, std::u16string_view file,
                                                std::u16string_view uiLanguage);

    // ITranslationPreferences2 beyond PreferenceSetObject's:
    // The argument's pairs put into this object; E_INVALIDARG for a null
    // argument or one without ITranslationPreferences2.
    HRESULT MergeInPreferences(IDispatch* copyFromPreferenceObject) override;
    // An absent or empty HandleInputEMailPrefixes is put to "1" (counted);
    // then each dictionary of the list in order through ValidateDictionary:
    // at the first invalid one, severity 3 code 2 with its name, then
    // severity 3 code 9999, and E_FAIL. Any failure on the way is reported
    // once through the engine's failure report and gives E_FAIL.
    HRESULT Validate(IDispatch* errorInterface) override;
    // S_OK when the dictionary's backing file exists (a system dictionary
    // always), else E_FAIL; reports nothing.
    HRESULT ValidateDictionary(BSTR dictionaryName, IDispatch* errorInterface) override;
    // The seven suffixes of JeDictionaryKinds.h as VT_ARRAY | VT_BSTR.
    HRESULT get_DictionarySuffixes(VARIANT* suffixes) override;
};

// A new, empty preference set (one reference, handed to `result`).
HRESULT CreateTranslationPreferences(ITranslationPreferences2** result);

// A new set holding the engine's defaults, in this order: the dictionary
// list of "Default.zrinf", the system dictionary and the empty end entry,
// then the fixed defaults (HandleInputEMailPrefixes, learning, fuzzy
// matching and the library's options).
HRESULT CreateDefaultPreferences(ITranslationPreferences2** result);
// The same with the given default dictionary list (an engine's copy).
HRESULT CreateDefaultPreferences(const std::vector<std::u16string>& defaultDictionaries,
                                 ITranslationPreferences2** result);

}  // namespace pennaro::je
