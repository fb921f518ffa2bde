#pragma once
// Client objects of the browsing tests: a lookup callback that records what
// it receives (each result's dictionary, part of speech, source forms and
// translation, read as a client would) and a watcher that records changes.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/StringListFromVariant.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro::browse::testing {

// One result as a client reads it.
struct SeenResult {
    std::u16string dictionary, pos, source, translation;
    bool operator==(const SeenResult&) const = default;
    bool operator<(const SeenResult& o) const {
        return std::tie(dictionary, pos, source, translation) < std::tie(o.dictionary, o.pos, o.source, o.translation);
    }
};

inline void PrintTo(const SeenResult& r, std::ostream* os) {
    auto narrow = [](const std::u16string& s) {
        std::string out;
        for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    };
    *os << "{" << narrow(r.dictionary) << ", " << narrow(r.pos) << ", " << narrow(r.source) << ", "
        << r.translation.size() << " units}";
}

inline SeenResult ReadResult(IDispatch* item) {
    SeenResult seen;
    ComPtr<IDictionaryLookupResultEntry> entry;
    if (FAILED(item->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid()))) {
        seen.pos = u"<no result interface>";
        return seen;
    }
    Bstr text;
    entry->get_dictionaryName(&text);
    seen.dictionary = std::u16string(text.View());
    Bstr pos;
    entry->get_SourcePartOfSpeech(&pos);
    seen.pos = std::u16string(pos.View());
    Variant forms;
    if (SUCCEEDED(entry->get_SourceInflection(Bstr(u"Match Any Inflection").Get(), &forms))) {
        const auto list = StringListFromVariant(forms);
        if (!list.empty()) seen.source = list.front();
    }
    Variant translation;
    if (SUCCEEDED(entry->get_TranslationInflection(Bstr(u"Base").Get(), &translation))) {
        const auto list = StringListFromVariant(translation);
        if (!list.empty()) seen.translation = list.front();
    }
    return seen;
}

class PENNARO_MODULE_LOCAL RecordingCallback
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<RecordingCallback, IDictionaryBrowsingLookupResultCallback> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = RecordingCallback;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryBrowsingLookupResultCallback>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryBrowsingLookupResultCallback>(), InterfaceMapEnd()};
        return map;
    }

    HRESULT LookupResult(IDispatch* item) override {
        std::unique_lock guard(lock_);
        threads.insert(std::this_thread::get_id());
        if (item == nullptr) {
            ++ends;
            changed_.notify_all();
            return S_OK;
        }
        if (ends > 0) ++afterEnd;
        guard.unlock();
        SeenResult seen = ReadResult(item);
        guard.lock();
        results.push_back(std::move(seen));
        if (onResult) onResult();
        return static_cast<int>(results.size()) > failAfter ? refusal : S_OK;
    }

    // Waits (a bounded minute) for the end marker; false when none came.
    bool WaitForEnd() {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(60), [&] { return ends > 0; });
    }

    std::vector<SeenResult> results;
    int ends = 0, afterEnd = 0;
    int failAfter = 1 << 30;  // results accepted before answering `refusal`
    HRESULT refusal = E_FAIL;
    std::function<void()> onResult;  // called inside each result's call
    std::set<std::thread::id> threads;

  private:
    std::mutex lock_;
    std::condition_variable changed_;
};

struct SeenChange {
    std::u16string dictionary;
    IDispatch* oldEntry = nullptr;
    IDispatch* newEntry = nullptr;
};

class PENNARO_MODULE_LOCAL RecordingWatcher
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<RecordingWatcher, IDictionaryChangeWatcher> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = RecordingWatcher;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, IDictionaryChangeWatcher>(),
                                                 InterfaceEntryOf<S, IDispatch, IDictionaryChangeWatcher>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT DictionaryChangeEvent(BSTR dictionaryName, IDispatch* oldEntry, IDispatch* newEntry) override {
        {
            std::lock_guard guard(lock_);
            changes.push_back({std::u16string(BstrView(dictionaryName)), oldEntry, newEntry});
            kept.emplace_back(oldEntry);  // the entries stay readable after the event
            kept.emplace_back(newEntry);
        }
        if (onChange) onChange();
        return S_OK;
    }
    std::size_t Count() {
        std::lock_guard guard(lock_);
        return changes.size();
    }

    std::vector<SeenChange> changes;
    std::vector<ComPtr<IDispatch>> kept;
    std::function<void()> onChange;

  private:
    std::mutex lock_;
};

// The object itself, counted through its concrete class (whose IUnknown
// members are the final ones, whatever faces T has).
template <typename T>
ComPtr<CComObject<T>> MakeTestObject() {
    CComObject<T>* made = nullptr;
    CComObject<T>::CreateInstance(&made);
    return ComPtr<CComObject<T>>(made);
}

}  // namespace pennaro::browse::testing
