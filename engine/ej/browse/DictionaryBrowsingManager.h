#pragma once
// The object the dictionary programs talk to for one set of translation
// preferences: lookups in every dictionary of the preferences (results one
// by one on the client's callback), dictionary information, learning
// resets, English inflection and part-of-speech guesses, and the watchers
// told of every change to one of its dictionaries, whichever manager made
// it. Eleven dual faces over one object; IUnknown, IDispatch and
// IDictionaryBrowsing are the lookup face.
//
// The manager keeps no list of dictionaries: each operation reads them from
// the preferences object when it runs. Each manager is in the process's
// live-manager registry for its whole life and keeps the server running
// (its object holds a module lock). Lookups run on the manager's own
// bounded queue; a lookup keeps the server running until it ends, also when
// the client lets the manager go first.
//
// Free-threaded; the watcher list has a lock of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/common/BoundedWorkQueue.h"
#include "engine/common/DictionaryWatcherList.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

// Threads of one manager's lookup queue, and lookups that may wait.
inline constexpr std::size_t kLookupWorkers = 4;
inline constexpr std::size_t kPendingLookups = 256;

class PENNARO_MODULE_LOCAL DictionaryBrowsingManager
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_Lookup>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_EntryDetailsView>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_DictionaryInfo>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_UDEditing>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_ExportImport>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_ExportEntry>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_Learning>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_InflectionHelper>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_DictionaryWatcher>,
      public IDispatchImpl<DictionaryBrowsingManager, IDictionaryBrowsing_EJUDEditorHelper> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    DictionaryBrowsingManager();
    // Leaves the registry first, then lets its preferences and watchers go.
    void FinalRelease();

    // A new manager over `preferences` (may be null; a reference is added)
    // with one reference on its lookup face in `manager`.
    static HRESULT Create(IDispatch* preferences, IDispatch** manager);

    IDispatch* Preferences() const { return preferences_.Get(); }
    // The watchers, each with a reference added.
    std::vector<ComPtr<IDispatch>> Watchers();
    // Takes those watchers (pointer values) out of the list; answers their
    // references for the caller to let go.
    std::vector<ComPtr<IDispatch>> DropWatchers(const std::vector<IDispatch*>& gone);
    // Tells this manager's watchers of a change to the named dictionary when
    // its preferences list that name exactly; failures stay inside. Watchers
    // whose process has gone are dropped.
    void NotifyWatchers(std::u16string_view dictionaryName, IDispatch* oldEntry, IDispatch* newEntry);
    // The dictionary the preferences list under `name` (ASCII case aside; a
    // ".sdej" name also without "builtin://"); E_INVALIDARG (thrown) when none.
    Dictionary_EX FindDictionaryByName(std::u16string_view name, IDispatch* errorInterface = nullptr) const;
    BoundedWorkQueue& LookupQueue() { return lookups_; }

    // IDictionaryBrowsing (every face)
    HRESULT get_TranslationPreferencesObject(IDispatch** preferences) override;
    HRESULT get_DictionaryBrowsingSchema(IDispatch** schema) override;

    // IDictionaryBrowsing_Lookup
    HRESULT get_SupportedLookupOns(VARIANT* lookupOns) override;
    HRESULT get_SupportedLookupModes(VARIANT* lookupModes) override;
    HRESULT get_SupportedLookupPOSes(VARIANT* lookupPOSes) override;
    HRESULT Lookup(BSTR text, BSTR lookupOn, BSTR lookupMode, BSTR lookupPOS,
                   IDispatch* lookupResultCallback) override;

    // IDictionaryBrowsing_EntryDetailsView
    HRESULT get_EditorProgID(BSTR* progID) override;

    // IDictionaryBrowsing_DictionaryInfo
    HRESULT get_NumberOfEntries(BSTR dictionaryName, UINT* entries) override;
    HRESULT get_FileSize(BSTR dictionaryName, UINT* bytes) override;
    HRESULT get_Modifiable(BSTR dictionaryName, LONG* modifiable) override;

    // IDictionaryBrowsing_UDEditing
    HRESULT CreateNewUserDictionary(BSTR fileName) override;
    HRESULT NewEntry(IDispatch** udEntry) override;
    HRESULT ValidateEntry(IDispatch* udEntry, IDispatch* errorInterface) override;
    HRESULT UpdateEntry(BSTR udName, IDispatch* origUDEntry, IDispatch* newUDEntry,
                        IDispatch* errorInterface) override;

    // IDictionaryBrowsing_ExportImport, IDictionaryBrowsing_ExportEntry
    HRESULT Export(VARIANT arrayOfEntries, IDispatch* progressInterface, BSTR* exportText) override;
    HRESULT Import(BSTR dictionaryName, BSTR importText, IDispatch* progressInterface,
                   IDispatch* errorInterface) override;
    HRESULT get_FileSuffix(BSTR* suffix) override;
    HRESULT ExportOneEntry(IDispatch* entryInterface, BSTR* exportText) override;
    HRESULT GetExportHeader(BSTR* exportText) override;
    HRESULT GetExportFooter(BSTR* exportText) override;

    // IDictionaryBrowsing_Learning
    HRESULT get_ResetAllWeightsAvailable(BSTR dictName, LONG* available) override;
    HRESULT ResetAllWeights(BSTR dictName) override;

    // IDictionaryBrowsing_InflectionHelper
    HRESULT CreateInflection(BSTR originalWord, BSTR inflection, BSTR* inflected) override;
    HRESULT POSGuess(BSTR originalWord, BSTR* guessedPOS, BSTR* guessedBaseForm) override;

    // IDictionaryBrowsing_DictionaryWatcher
    HRESULT AddDictionaryWatcher(IDispatch* changeWatcher) override;
    HRESULT RemoveDictionaryWatcher(IDispatch* changeWatcher) override;

    // IDictionaryBrowsing_EJUDEditorHelper
    HRESULT GetKanaPostpositionMenuForPOS(BSTR pos, BSTR verbSubType, BSTR prepositionType, BSTR adjSubtype,
                                          VARIANT* menuItemName) override;
    HRESULT GetJPOSMenu(BSTR pos, BSTR verbSubType, BSTR prepositionType, BSTR adjSubtype, BSTR japanese,
                        LONG* jposChoice, VARIANT* choiceBuf) override;

  private:
    // The information interface of the named dictionary (E_NOTIMPL, thrown,
    // without one).
    template <typename Answer>
    HRESULT DictionaryInfo(BSTR name, Answer answer);

    ComPtr<IDispatch> preferences_;
    DictionaryWatcherList watchers_;
    BoundedWorkQueue lookups_{kLookupWorkers, kPendingLookups};
};

// The change broadcast of every live manager: copies each manager's
// preferences and watchers under the registry's lock, then tells them with
// no lock held, in registry and watcher order.
void BroadcastToLiveManagers(std::u16string_view dictionaryName, IDispatch* oldEntry, IDispatch* newEntry);
// The live managers, in order of construction (for tests).
std::size_t LiveManagerCount();
bool IsLiveManagerAt(std::size_t position, const DictionaryBrowsingManager* manager);

// Tells each watcher (with IDictionaryChangeWatcher) of the change when the
// numbered dictionary list of `preferences` holds the name exactly; failures
// of single watchers are passed over. Answers the watchers whose process has
// gone.
std::vector<IDispatch*> NotifyWatcherCopies(IDispatch* preferences, const std::vector<ComPtr<IDispatch>>& watchers,
                                            std::u16string_view dictionaryName, IDispatch* oldEntry,
                                            IDispatch* newEntry);

// The part of speech of a guess mask (1 adjective, 2 adverb, 4 noun, 8
// verb), the first bit in that order deciding; no bit guesses a noun.
std::u16string_view GuessedPOSName(int mask);
// The inflection generator's code of an English inflection name (2, the
// singular, for a name outside the table).
int InflectionCodeOfInflectionName(std::u16string_view name);

}  // namespace pennaro::browse
