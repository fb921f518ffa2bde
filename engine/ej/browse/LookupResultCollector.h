#pragma once
// A lookup callback that keeps every result a lookup sends and lets its
// caller wait for the lookup's end (the null result).
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

class PENNARO_MODULE_LOCAL LookupResultCollector
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<LookupResultCollector, IDictionaryBrowsingLookupResultCallback> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = LookupResultCollector;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryBrowsingLookupResultCallback>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryBrowsingLookupResultCallback>(), InterfaceMapEnd()};
        return map;
    }

    // A new collector, held by the caller.
    static ComPtr<CComObject<LookupResultCollector>> Make() {
        CComObject<LookupResultCollector>* made = nullptr;
        CComObject<LookupResultCollector>::CreateInstance(&made);
        return ComPtr<CComObject<LookupResultCollector>>(made);
    }

    // The collector as the callback argument of Lookup.
    IDispatch* AsCallback() { return static_cast<IDictionaryBrowsingLookupResultCallback*>(this); }

    HRESULT LookupResult(IDispatch* item) override {
        std::lock_guard guard(lock_);
        if (item == nullptr) {
            ended_ = true;
            changed_.notify_all();
        } else {
            results_.emplace_back(item);
        }
        return S_OK;
    }

    // Waits for the end of the running lookup and hands over its results;
    // the collector is then ready for the next lookup.
    std::vector<ComPtr<IDispatch>> WaitForEnd() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return ended_; });
        ended_ = false;
        return std::exchange(results_, {});
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ended_ = false;
    std::vector<ComPtr<IDispatch>> results_;
};

}  // namespace pennaro::browse
