#pragma once
// Whether a new user entry may be saved: an ExactMatch lookup of its base
// form for its part of speech (in the dictionaries of the preferences the
// caller gives the runner) must find no entry of the same base form and
// part of speech. An edit that keeps the old entry's base form and part of
// speech makes no lookup.
//
// The runner runs one lookup to its end (results on the callback, then the
// end notice) and answers the lookup's failure: the check waits for that
// answer, which comes on every path, so a failed lookup fails the check
// instead of leaving it waiting.
#include <functional>
#include <vector>

#include "engine/je/browse/DictionaryLookup.h"
#include "engine/je/browse/UserEntryChecks.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"

namespace pennaro::je::browse {

// Collects a lookup's results until its end notice.
class PENNARO_MODULE_LOCAL DictionaryBrowserLookupResultCallback
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<DictionaryBrowserLookupResultCallback, IDictionaryBrowsingLookupResultCallback> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    DictionaryBrowserLookupResultCallback() { results_.reserve(10000); }

    HRESULT LookupResult(IDispatch* nextItem) override;

    bool Done();
    std::vector<ComPtr<IDispatch>> Results();

  private:
    bool done_ = false;  // guarded by the object's lock, as the results
    std::vector<ComPtr<IDispatch>> results_;
};

using LookupRunner = std::function<HRESULT(const LookupArguments& arguments, IDispatch* callback)>;

// True when the new entry may be saved; false with the outcome filled
// (the duplicate, or the check's own failure).
bool DuplicateCheck(const LookupRunner& run, IDispatch* oldEntry, IDispatch* newEntry, CheckOutcome& outcome);

}  // namespace pennaro::je::browse
