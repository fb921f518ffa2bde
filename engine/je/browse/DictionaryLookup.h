#pragma once
// One lookup of the J-to-E dictionary service: a word looked up in the
// dictionaries of the preferences (ExactMatch, RoughMatch; the library
// answers no other mode), or every entry of their user dictionaries read
// from a dump (StartsWith, AllEntries), the entries that match handed to
// the client's callback and the stream ended by exactly one null.
//
// The vendor lock is held only while the library searches or dumps: every
// callback is made with no lock held, so a client may call the service
// back from inside its callback. Word-lookup entries go out in batches of
// 50 (and the rest at the end), enumerated entries one by one; an answer
// other than S_OK stops the lookup before its end notice.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/wrapper/DictionaryEntryRecords.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

inline constexpr std::size_t kLookupBatch = 50;

// The lists the three getters give.
const std::vector<std::u16string>& SupportedLookupOnNames();
const std::vector<std::u16string>& SupportedLookupModeNames();
const std::vector<std::u16string>& SupportedLookupPOSNames();

struct LookupArguments {
    std::u16string text, lookupOn, lookupMode, lookupPOS;
};

// Whether an entry of that headword and English part of speech is reported
// for the arguments.
bool LookupMatches(const LookupArguments& arguments, std::u16string_view headword,
                   std::u16string_view partOfSpeech);

// Where the records come from (tests put a script in the library's place).
struct LookupSource {
    // The records of a word lookup.
    std::function<std::vector<DictionaryLookupResult>(const std::u16string& text, std::u16string_view mode)> lookUp;
    // Every entry of one user dictionary.
    std::function<std::vector<DictionaryLookupResult>(const std::u16string& location)> enumerate;
};
// The library through the vendor lock of `preferences`.
LookupSource VendorLookupSource(IDispatch* preferences);

class LookupJob {
  public:
    LookupJob(IDispatch* preferences, IDispatch* callback, LookupArguments arguments);
    LookupJob(IDispatch* preferences, IDispatch* callback, LookupArguments arguments, LookupSource source);
    ~LookupJob();
    LookupJob(const LookupJob&) = delete;
    LookupJob& operator=(const LookupJob&) = delete;

    // Runs the lookup on the calling thread (of the free-threaded apartment).
    // A callback without IDictionaryBrowsingLookupResultCallback receives
    // nothing; any other callback gets exactly one end notice, also after a
    // failure of the library. Answers that failure (S_OK when there was none).
    HRESULT Run();

    // Told the size of each batch as it goes out (for tests).
    void ObserveBatches(std::function<void(std::size_t)> observer) { batches_ = std::move(observer); }

  private:
    // False once the client asked to stop.
    bool AddResult(const DictionaryLookupResult& record);
    bool DeliverPending();
    void ReleasePending();
    void WordLookup();
    void Enumerate();

    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> callback_;
    ComPtr<IDictionaryBrowsingLookupResultCallback> results_;
    LookupArguments arguments_;
    LookupSource source_;
    std::vector<IDispatch*> pending_;  // one reference each
    std::function<void(std::size_t)> batches_;
};

}  // namespace pennaro::je::browse
