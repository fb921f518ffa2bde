#pragma once
// The schema object of the J-to-E dictionary service (IDictionaryBrowsingSchema):
// Japanese entries with English translations, the part-of-speech and
// inflection names of BrowsingNames.h, one source inflection ("Base Form")
// and no semantic slots or atoms of their own (a list of one empty name).
// Stateless and free-threaded; every request of a manager makes a new one.
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

class PENNARO_MODULE_LOCAL DictionaryBrowsingSchema
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<DictionaryBrowsingSchema, IDictionaryBrowsingSchema> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    HRESULT get_SourceLanguage(BSTR* language) override;
    HRESULT get_TranslationLanguage(BSTR* language) override;
    HRESULT get_SourcePOSVector(VARIANT* posNames) override;
    HRESULT get_SourceInflectionNames(BSTR srcPosName, VARIANT* inflectionNames) override;
    HRESULT get_SourceInflectionNamePreferredShown(BSTR inflectionName, LONG* shown) override;
    HRESULT get_TranslationPOSVector(VARIANT* posNames) override;
    HRESULT get_TranslationInflectionNames(BSTR transPosName, VARIANT* inflectionNames) override;
    HRESULT get_TranslationInflectionNamePreferredShown(BSTR inflectionName, LONG* shown) override;
    HRESULT get_SemanticSlotNames(BSTR srcPosName, VARIANT* slotNames) override;
    HRESULT get_SemanticAtomNames(VARIANT* atomNames) override;
};

// A new schema object in `schema` with one reference; E_OUTOFMEMORY (and
// null) when it cannot be made.
HRESULT CreateDictionaryBrowsingSchema(IDispatch** schema);

}  // namespace pennaro::je::browse
