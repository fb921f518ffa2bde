#pragma once
// The scoped holder through which every J-to-E operation reaches the
// translation library. It holds the process-wide, re-entrant vendor lock
// for its whole life, so one caller's unit of work (preferences,
// segmentation, translation, alternates) runs without interleaving with any
// other thread's; on construction it creates the process's wrapper when
// there is none and applies the caller's preferences to it. Holder-level
// operations enter the vendor lock again, so nested holders on one thread
// never deadlock.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/com/Unknown.h"

namespace pennaro::je {

// The process-wide vendor lock (outer) and the process's wrapper (null until
// the first holder made it; read and written only under the vendor lock).
std::recursive_mutex& VendorLock();
DivedezEngineWrapper* ProcessWrapper();

class VendorEngineLock {
  public:
    // Takes the vendor lock and a reference on `preferences`; creates the
    // wrapper when there is none (a failed creation leaves none, and the
    // next holder starts again) and applies the preferences. Throws what
    // creation or ApplyPreferences throws, with every lock released.
    explicit VendorEngineLock(IDispatch* preferences, bool browsingOnly = false);
    // Empties the wrapper's pre- and post-edit rules, then releases.
    ~VendorEngineLock();
    VendorEngineLock(const VendorEngineLock&) = delete;
    VendorEngineLock& operator=(const VendorEngineLock&) = delete;

    DivedezEngineWrapper& Wrapper() { return *wrapper_; }
    const PreferencesAccessor& Preferences() const { return preferences_; }

    std::vector<std::u16string> GetTechnicalDictionaryNames();
    std::vector<std::u16string> GetUserDictionaryNames();
    std::vector<std::u16string> GetReservedUserDictionaryNames();

    // The first sentence of `text` (see DivedezEngineWrapper::FirstSentence).
    std::u16string FirstSentence(std::u16string_view text);
    // An empty source gives ""; an all-ASCII source comes back unchanged
    // without a library call; otherwise the translation with the fuzzy
    // memory strength of the preferences (UseFuzzy, FuzzyStrength).
    void TranslateText(std::u16string_view source, std::u16string& out,
                       std::vector<SharedWordEntry>* alignment);
    // Blanks are trimmed from both ends of `sentence` first and `position`
    // moved back by the leading ones.
    std::vector<AlternateWordRecord> GetAlternateWords(std::u16string_view sentence,
                                                       std::size_t position, int sentenceIndex);
    void ChooseAlternateWord(std::u16string_view sentence, std::size_t position,
                             int sentenceIndex, int chosen);
    // Empties both lists; for a sentence that is not empty and not all
    // below U+0080, the wrapper's alternative translations.
    void GetAlternateTranslations(std::size_t maximum, std::u16string_view sentence,
                                  std::vector<std::u16string>& translations,
                                  std::vector<std::vector<SharedWordEntry>>& alignments);

    // Dictionary entries (VendorEngineLockEntries.cpp; DivedezEngineWrapper
    // says what each does).
    using DictionaryLookupResult = DivedezEngineWrapper::DictionaryLookupResult;
    // Mode "ExactMatch" or "RoughMatch" over the preferences' dictionary
    // list in its order (then the built-in dictionaries when the list holds
    // a system dictionary); a dictionary that fails gives nothing and the
    // rest go on. Any other mode looks nothing up.
    std::vector<DictionaryLookupResult> LookUp(const std::u16string& word, std::u16string_view mode);
    // Adds / deletes the entry and brings its dictionary's entry count in
    // line; the result is that of the count (the entry's own failure throws).
    bool AddEntry(const DictionaryLookupResult& entry);
    bool DeleteEntry(const DictionaryLookupResult& entry);
    // The entry count of a user dictionary; 0 for any other location.
    int GetNumberOfEntries(const std::u16string& location);
    bool BeginEntryEnumeration(const std::u16string& location);
    DictionaryLookupResult NextEntry(const std::u16string& location);
    void EndEntryEnumeration(const std::u16string& location);
    void CreateUserDictionary(const std::u16string& location);
    void DeleteUserDictionary(const std::u16string& location);
    std::vector<std::u16string> GetValidSourcePOS(const std::u16string& word);
    std::vector<std::u16string> GetValidSourceSubPOS(const std::u16string& word, std::u16string_view partOfSpeech);

    // Translation memories (VendorEngineLockMemories.cpp; DivedezEngineWrapper
    // says what each does).
    std::u16string GetErrorMessage(std::int32_t code);
    // The memories the library offers for DICT_TM, upper-cased, without
    // "transac" and names ending in "_".
    std::vector<std::u16string> GetMemoryList();
    void CreateMemory(const std::u16string& location);
    void RemoveMemory(const std::u16string& location);
    void ImportMemory(const std::u16string& location, const std::u16string& importFile,
                      const std::u16string& errorLogFile, IUnknown* progress);
    int ExportMemory(const std::u16string& location, const std::u16string& exportFile, int format);
    void AddMemoryEntry(const std::u16string& source, const std::u16string& target);
    void DeleteMemoryEntry(const std::u16string& source, const std::u16string& target);
    // The four vectors are cleared first.
    void FindSimilarSentences(const std::u16string& sentence, int minimum, int maximum,
                              std::vector<std::int32_t>& positions, std::vector<std::int32_t>& similarities,
                              std::vector<std::u16string>& sources, std::vector<std::u16string>& targets);
    std::u16string MakeTargetBySimilarSentence(const std::u16string& source, const std::u16string& similarSource,
                                               const std::u16string& similarTarget);

  private:
    std::unique_lock<std::recursive_mutex> lock_;
    PreferencesAccessor preferences_;
    DivedezEngineWrapper* wrapper_ = nullptr;
};

}  // namespace pennaro::je

namespace pennaro::je::detail {
// The storage of ProcessWrapper(); only under the vendor lock.
std::unique_ptr<DivedezEngineWrapper>& ProcessWrapperSlot();
}  // namespace pennaro::je::detail
