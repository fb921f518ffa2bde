#pragma once
// The object through which other programs browse and edit the J-to-E
// engine's dictionaries for one set of translation preferences: lookups
// (results one by one on the client's callback), dictionary information,
// the watchers, user-dictionary editing with the entry editor's helper,
// and the export and import of entries. Nine dual faces over one object;
// IUnknown, IDispatch and IDictionaryBrowsing are the lookup face.
//
// The manager answers for exactly the dictionaries its preferences list
// when each operation runs; it never changes the preferences. Lookups run
// on the manager's own bounded queue and keep the server running until they
// end, also when the client lets the manager go first; the manager itself
// holds a module lock for its life.
//
// Free-threaded; every library call is made under the vendor lock.
#include <functional>
#include <string>

#include "engine/common/BoundedWorkQueue.h"
#include "engine/common/DictionaryWatcherList.h"
#include "engine/je/browse/DictionaryLookup.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

// Threads of one manager's lookup queue, and lookups that may wait.
inline constexpr std::size_t kLookupWorkers = 4;
inline constexpr std::size_t kPendingLookups = 256;

class PENNARO_MODULE_LOCAL DictionaryBrowsingManager
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_Lookup>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_DictionaryInfo>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_EntryDetailsView>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_DictionaryWatcher>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_UDEditing>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_JEUDEditorHelper>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_ExportImport>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_ExportEntry> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void FinalRelease();

    // A new manager over `preferences` (a reference is added; null stays
    // null) with one reference on its lookup face in `manager`.
    static HRESULT Create(IDispatch* preferences, IDispatch** manager);

    IDispatch* Preferences() const { return preferences_.Get(); }
    BoundedWorkQueue& LookupQueue() { return lookups_; }
    DictionaryWatcherList& Watchers() { return watchers_; }
    // Where lookups take their records: the library unless a test says
    // otherwise (set before the manager is shared).
    void SetLookupSource(std::function<LookupSource(IDispatch*)> maker) { lookupSource_ = std::move(maker); }
    // One lookup over these preferences on the manager's queue, waited for
    // to its end; answers the lookup's failure (S_OK when none).
    HRESULT RunLookupToEnd(IDispatch* preferences, const LookupArguments& arguments, IDispatch* callback);
    // The manager's own editor-helper face (null when it cannot be had).
    ComPtr<IDictionaryBrowsing_JEUDEditorHelper> EditorHelper();

    // IDictionaryBrowsing (every face)
    HRESULT get_TranslationPreferencesObject(IDispatch** preferences) override;
    HRESULT get_DictionaryBrowsingSchema(IDispatch** schema) override;

    // IDictionaryBrowsing_Lookup
    HRESULT get_SupportedLookupOns(VARIANT* lookupOns) override;
    HRESULT get_SupportedLookupModes(VARIANT* lookupModes) override;
    HRESULT get_SupportedLookupPOSes(VARIANT* lookupPOSes) override;
    HRESULT Lookup(BSTR text, BSTR lookupOn, BSTR lookupMode, BSTR lookupPOS,
                   IDispatch* lookupResultCallback) override;

    // IDictionaryBrowsing_DictionaryInfo
    HRESULT get_NumberOfEntries(BSTR dictionaryName, UINT* entries) override;
    HRESULT get_FileSize(BSTR dictionaryName, UINT* bytes) override;
    HRESULT get_Modifiable(BSTR dictionaryName, LONG* modifiable) override;

    // IDictionaryBrowsing_EntryDetailsView
    HRESULT get_EditorProgID(BSTR* progID) override;

    // IDictionaryBrowsing_DictionaryWatcher
    HRESULT AddDictionaryWatcher(IDispatch* changeWatcher) override;
    HRESULT RemoveDictionaryWatcher(IDispatch* changeWatcher) override;

    // IDictionaryBrowsing_UDEditing
    HRESULT CreateNewUserDictionary(BSTR fileName) override;
    HRESULT NewEntry(IDispatch** udEntry) override;
    HRESULT ValidateEntry(IDispatch* udEntry, IDispatch* errorInterface) override;
    HRESULT UpdateEntry(BSTR udName, IDispatch* origUDEntry, IDispatch* newUDEntry,
                        IDispatch* errorInterface) override;

    // IDictionaryBrowsing_JEUDEditorHelper
    HRESULT get_SourceAttrNames(BSTR srcPOS, VARIANT* names) override;
    HRESULT get_SourceAttrValues(BSTR srcPOS, BSTR attrName, VARIANT* values) override;
    HRESULT get_SourceAttrDefaultValue(BSTR srcPOS, BSTR attrName, BSTR* value) override;
    HRESULT get_TranslationPOSNames(BSTR srcPOS, VARIANT* names) override;
    HRESULT get_TranslationAttrNames(BSTR trgPOS, VARIANT* names) override;
    HRESULT get_TranslationAttrValues(BSTR trgPOS, BSTR attrName, VARIANT* values) override;
    HRESULT get_TranslationAttrDefaultValue(BSTR trgPOS, BSTR attrName, BSTR* value) override;
    HRESULT get_SourceAttributeForUI(BSTR srcText, BSTR srcPOS, BSTR attrName, BSTR attrValue, BSTR* shown) override;
    HRESULT get_TranslationAttributeForUI(BSTR trgText, BSTR trgPOS, BSTR attrName, BSTR attrValue,
                                          BSTR* shown) override;
    HRESULT get_ValidSourcePOS(BSTR srcText, VARIANT* names) override;
    HRESULT get_ValidSourceSubPOS(BSTR srcText, BSTR srcPOS, VARIANT* names) override;

    // IDictionaryBrowsing_ExportImport, IDictionaryBrowsing_ExportEntry
    HRESULT Export(VARIANT arrayOfEntries, IDispatch* progressInterface, BSTR* exportText) override;
    HRESULT Import(BSTR dictionaryName, BSTR importText, IDispatch* progressInterface,
                   IDispatch* errorInterface) override;
    HRESULT get_FileSuffix(BSTR* suffix) override;
    HRESULT ExportOneEntry(IDispatch* entryInterface, BSTR* exportText) override;
    HRESULT GetExportHeader(BSTR* exportText) override;
    HRESULT GetExportFooter(BSTR* exportText) override;

  private:
    ComPtr<IDispatch> preferences_;
    DictionaryWatcherList watchers_;
    std::function<LookupSource(IDispatch*)> lookupSource_ = VendorLookupSource;
    BoundedWorkQueue lookups_{kLookupWorkers, kPendingLookups};
};

}  // namespace pennaro::je::browse
