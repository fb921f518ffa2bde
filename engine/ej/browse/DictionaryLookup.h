#pragma once
// One lookup of a browsing manager: every dictionary of the preferences
// searched for a text, on a field (source text, translation text, either),
// in a mode (StartsWith, EndsWith, ExactMatch, RoughMatch, AllEntries) and
// for a part of speech, each translation found reported once to the
// client's callback and the stream ended by exactly one null.
#include <set>
#include <string>
#include <string_view>

#include "engine/ej/browse/BrowsingPreferences.h"
#include "engine/ej/browse/LookupResultKey.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

// The lists the three getters give.
const std::vector<std::u16string>& SupportedLookupOnNames();
const std::vector<std::u16string>& SupportedLookupModeNames();
const std::vector<std::u16string>& SupportedLookupPOSNames();

// Whether `candidate` matches `text` in the mode, letters compared without
// case; false for a mode outside the list (and for AllEntries).
bool TextMatchesMode(std::u16string_view candidate, std::u16string_view text, std::u16string_view mode);
bool EndsWithNoCase(std::u16string_view candidate, std::u16string_view text);
// The characters before the last U+0020, or empty when there is none.
std::u16string TextBeforeLastSpace(std::u16string_view text);
// Categories of helper verbs that are never reported.
bool IsReportableFinePOS(std::string_view categoryCode);

struct LookupArguments {
    std::u16string text, lookupOn, lookupMode, lookupPOS;
};

class LookupRequest {
  public:
    LookupRequest(IDispatch* preferences, IDispatch* callback, LookupArguments arguments);
    ~LookupRequest();
    LookupRequest(const LookupRequest&) = delete;
    LookupRequest& operator=(const LookupRequest&) = delete;

    // Runs the lookup on the calling thread (which has joined the
    // free-threaded apartment): results, then one end marker. A callback
    // without IDictionaryBrowsingLookupResultCallback receives nothing.
    void Run();

  private:
    struct Stop {};  // the client's callback failed: no more results

    void ScanAllEntries(const std::vector<Dictionary_EX>& dictionaries);
    void LookupKeys(const std::vector<Dictionary_EX>& dictionaries, bool byPrefix);
    void LookupByRewriting(const std::vector<Dictionary_EX>& dictionaries);
    void ReportEntry(const Entry_EX& entry, bool sourceAlreadyMatched);
    void Send(IDispatch* item);
    LookupResultKey KeyOf(const Paraphrase_EX& paraphrase, const Dictionary_EX& dictionary) const;

    ComPtr<IDispatch> preferencesObject_;
    ComPtr<IDispatch> callback_;
    ComPtr<IDictionaryBrowsingLookupResultCallback> results_;
    LookupArguments arguments_;
    PreferencesHandle preferences_;
    std::set<LookupResultKey> delivered_;
};

}  // namespace pennaro::browse
