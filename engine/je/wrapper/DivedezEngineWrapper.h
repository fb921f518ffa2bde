#pragma once
// The one object per process through which the J-to-E engine talks to the
// translation library: it loads and binds the library, starts it, keeps
// what the library calls need (the dictionary list, the pre- and post-edit
// rule sets, the user folders) and turns every failing call into an
// exception. Every operation takes the object lock for its whole run.
//
// Callers never reach it directly: a VendorEngineLock (VendorEngineLock.h)
// holds the process-wide vendor lock, creates the wrapper on first use and
// applies the caller's preferences. Locks are always taken in that order:
// vendor lock, then object lock.
//
// Narrow texts are code page 932, the library's encoding; wide texts UTF-16.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/PrePostTranslateEditor.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/je/vendor/userdict/EntryTextReader.h"
#include "engine/je/wrapper/DictionaryEntryRecords.h"
#include "engine/je/wrapper/VendorBinding.h"

namespace pennaro::je {

// One alternative translation of a word (IAlternateWordsInfo2's record).
struct AlternateWordRecord {
    std::u16string source;
    std::u16string target;
    std::int32_t sourcePartOfSpeech = 0;
    std::int32_t targetPartOfSpeech = 0;
    std::int32_t dictionaryWordLength = 0;
    std::int32_t dictionaryId = 0;
    std::int32_t enabled = 0;
    friend bool operator==(const AlternateWordRecord&, const AlternateWordRecord&) = default;
};

// The preferences the wrapper reads when it is made, and their defaults.
inline constexpr char kDefaultRegPathPreference[] = "kDefaultRegPath";
inline constexpr char kDivedezDLLNamePreference[] = "kDivedezDLLName";
inline constexpr char kDefaultCtlNamePreference[] = "kDefaultCtlName";
inline constexpr char kDummyUserDictNamePreference[] = "kDummyUserDictName";
inline constexpr char kDefaultRegPath[] = "Software\\Quillon Corp.\\PennaroV6\\CommonPreferences";
inline constexpr char kDivedezDLLName[] = "VMTLIB2.dll";
inline constexpr char kDefaultCtlName[] = "PennaroV6";
inline constexpr char kDummyUserDictName[] = "transac.jud";
// The value of the common preferences key that names the library's folder.
inline constexpr char kLibraryFolderValue[] = "VMTLIBPATH";

// Part-of-speech values of whole-sentence alignment entries.
inline constexpr std::uint32_t kWholeSentencePartOfSpeech = 65000;
inline constexpr std::uint32_t kExactMemoryMatchPartOfSpeech = 65001;
inline constexpr std::uint32_t kFuzzyMemoryMatchPartOfSpeech = 65002;  // + similarity

class DivedezEngineWrapper {
  public:
    // Failures of the library. None carries a text: the engine's report
    // (EngineErrorReport.h) turns them into error codes.
    class EngineDeadException : public std::exception {
      public:
        const char* what() const noexcept override { return "translation library failed"; }
    };
    class DivedezError : public EngineDeadException {
      public:
        explicit DivedezError(std::int32_t code) : code_(code) {}
        std::int32_t Code() const { return code_; }
        const char* what() const noexcept override { return "translation library call failed"; }

      private:
        std::int32_t code_;
    };
    class DivedezDLLsNotFound : public EngineDeadException {
      public:
        const char* what() const noexcept override { return "translation library not found"; }
    };
    class DivedezConfigurationError : public std::exception {
      public:
        const char* what() const noexcept override { return "translation library not configured"; }
    };
    class UserCanceledException : public std::exception {
      public:
        const char* what() const noexcept override { return "canceled by the user"; }
    };

    // Creation: reads the four preferences above (empty: the default), reads
    // the library's folder from the value VMTLIBPATH of the user key
    // kDefaultRegPath, loads <folder>/<file name> and binds every entry point
    // (any failure: DivedezDLLsNotFound), then mtdll_initialize,
    // mt_create_new_custom and mt_initialize (a failure: DivedezError with
    // the library's last error). A failed creation leaves nothing behind.
    explicit DivedezEngineWrapper(const PreferencesAccessor& preferences);
    ~DivedezEngineWrapper();
    DivedezEngineWrapper(const DivedezEngineWrapper&) = delete;
    DivedezEngineWrapper& operator=(const DivedezEngineWrapper&) = delete;

    // Ends the library (mt_terminate, mtdll_terminate) and destroys the
    // process's wrapper, under the vendor lock; nothing when there is none.
    // A failing end call throws DivedezError and leaves the wrapper in place.
    static void Shutdown();

    // The values mt_get_possible_env_value lists for `option`, upper-cased:
    // all but "<DO-NOT-USE>", "transac" (any case) and names ending in "_";
    // GetReservedDictionaryNames: only those ending in "_".
    std::vector<std::u16string> GetPossibleDictionaryNames(std::string_view option);
    std::vector<std::u16string> GetReservedDictionaryNames(std::string_view option);

    // Brings the library's environment in line with `preferences`
    // (VendorPreferences.cpp): the vendor options, the dictionary list and
    // the user, technical and memory sets; only changed values are sent.
    void ApplyPreferences(const PreferencesAccessor& preferences, bool browsingOnly);
    // Sets one environment value when the library's differs.
    void SetOption(std::string_view name, std::string_view value);
    void SetUserDictionaries(const std::vector<std::string>& names);
    void SetTechnicalDictionaries(const std::vector<std::string>& names);
    void SetTranslationMemory(const std::vector<std::string>& names);

    // Sentences (VendorSentences.cpp). The text of the first sentence of
    // `text`, as much of `text` as the library's first sentence covers.
    std::u16string FirstSentence(std::u16string_view text);
    // Translates `source` with the pre-edit, post-edit and memory steps;
    // the alignment of its first sentence is appended to `alignment`.
    void TranslateText(std::u16string_view source, std::u16string& out,
                       std::vector<SharedWordEntry>* alignment, int strength);
    // The text of one result, and its alignment entries when `alignment` is
    // given. `editedSource` is the text given to the library, `narrowSource`
    // the same in the library's form.
    std::u16string ConvertSentenceResult(std::u16string_view editedSource,
                                         std::string_view narrowSource, int alternative,
                                         const VendorSentenceResult& result,
                                         std::vector<SharedWordEntry>* alignment);
    // The alternatives of the word starting at `position` of result
    // `sentenceIndex` of `sentence`; with `chosen` >= 1 the library learns
    // that candidate instead and the list is empty.
    std::vector<AlternateWordRecord> AlternateWords(int sentenceIndex, std::u16string_view sentence,
                                                    std::size_t position, int chosen);
    // Up to three other translations of `sentence` (the records after the
    // first of mt_exc_trans_mx, asked for at most `maximum`, at most four),
    // each appended to `translations` with its alignment to `alignments`
    // (an empty one when a pre- or post-edit rule applied); a record without
    // text adds to neither, so the two stay parallel.
    void GetAlternateTranslations(std::size_t maximum, std::u16string_view sentence,
                                  std::vector<std::u16string>& translations,
                                  std::vector<std::vector<SharedWordEntry>>& alignments);

    // Dictionary entries (DictionaryEntryRecords.h). Dictionaries are named
    // by their locations; the library knows user and technical ones by the
    // location's base name (DictionaryStem).
    using EntryAttribute = je::EntryAttribute;
    using KakuAttribute = je::KakuAttribute;
    using TranslationInfo = je::TranslationInfo;
    using DictionaryLookupResult = je::DictionaryLookupResult;

    // Lookups (VendorDictionaryLookups.cpp). One mt_dic_show_ex call: a row
    // per entry whose translations carry a code of `filter` ("c", "t", "u");
    // with "u" a row gives one result with all of them, else one result per
    // translation; `exact` keeps only rows whose headword is the word.
    std::vector<DictionaryLookupResult> ShowEntries(const std::u16string& word, bool exact,
                                                    std::u16string dictionary, std::u16string_view filter);
    // mt_dic2_show: the headword's entries in the DICT_USER dictionaries,
    // read by the entry reader, stamped with `dictionary`.
    std::vector<DictionaryLookupResult> ShowUserEntries(const std::u16string& headword,
                                                        std::u16string dictionary);
    std::vector<DictionaryLookupResult> LookUpGeneralDictionary(const std::u16string& word, bool exact,
                                                                std::u16string dictionary);
    // Points DICT_TECH / DICT_USER at the dictionary first (and leaves it so).
    std::vector<DictionaryLookupResult> LookUpTechnicalDictionary(const std::u16string& word, bool exact,
                                                                  std::u16string dictionary);
    // The whole user entries (mt_dic2_show) of the headwords mt_dic_show_ex
    // finds, and of the word itself when none of them is the word.
    std::vector<DictionaryLookupResult> LookUpUserDictionary(const std::u16string& word, bool exact,
                                                             std::u16string dictionary);

    // User-dictionary entries and files (VendorUserDictionaries.cpp). Each
    // works on the dictionary DICT_USER names (the user lookups set it).
    // Writes the entry and adds it; a vendor failure throws. An entry with no
    // one-line form adds nothing.
    void AddEntry(DictionaryLookupResult entry);
    // Writes the entry and deletes it; an entry with no one-line form
    // deletes nothing.
    void DeleteVendorEntry(const DictionaryLookupResult& entry);
    // The number the entry-count entry holds; without one the dictionary is
    // dumped, the number of its entries stored and returned (`counted` then
    // says the number came from the dump, so it already holds a change just
    // made).
    int GetEntryCount(const std::u16string& location, bool* counted = nullptr);
    // Stores `count` in the entry-count entry; false when anything failed.
    bool SetEntryCount(const std::u16string& location, int count);
    bool WriteEntryCount(const std::u16string& location, int count);
    // <temporary folder>/<base name>.TMP (code page 932).
    std::string MakeTemporaryFileName(std::string_view baseName) const;
    // mt_dump_transdic_ex of every entry; their number.
    int DumpDictionary(std::string_view baseName, const std::string& outputPath);
    // One enumeration at a time: the count entry is taken out, the
    // dictionary dumped and the count entry written back with the number
    // dumped (on every path), and the dump read entry by entry. Begin is
    // false when there is nothing to read; End always removes the dump. A
    // user lookup in between ends the enumeration (one entry reader).
    bool BeginEntryEnumeration(const std::u16string& location);
    DictionaryLookupResult NextEntry();
    void EndEntryEnumeration(const std::u16string& location);
    // mt_dic_create_new_transdic of the base name (701, an existing one,
    // throws like any failure); deleting removes the three files quietly.
    void CreateUserDictionary(const std::u16string& location);
    void DeleteUserDictionary(const std::u16string& location);

    // Parts of speech a user entry of the word may take, and the sub-types
    // of one (VendorPartsOfSpeech.cpp).
    std::vector<std::u16string> GetValidSourcePOS(const std::u16string& word);
    std::vector<std::u16string> GetValidSourceSubPOS(const std::u16string& word, std::u16string_view partOfSpeech);

    // Translation memories (VendorMemories.cpp), named to the library by
    // their locations' base names. mt_get_err_msg's text of a code (empty
    // for a null text).
    std::u16string GetErrorMessage(std::int32_t code);
    void CreateMemory(const std::u16string& location);
    // Deletes the memory's four files quietly.
    void RemoveMemory(const std::u16string& location);
    // mt_tm_file_init, mt_tm_file_process_data until the library's done
    // flag, mt_tm_file_close; with a progress object (asked for
    // ISimpleTranslationProgress) NotificationFrequency, NoteBytesProcessed(1)
    // per step and Done(1), or Done(0) before a failing step's DivedezError.
    // A failing progress call is thrown as its HRESULT (a `long`), the
    // library's import closed first.
    void ImportMemory(const std::u16string& location, const std::u16string& importFile,
                      const std::u16string& errorLogFile, IUnknown* progress);
    // mt_tm_dump; the number of pairs written.
    int ExportMemory(const std::u16string& location, const std::u16string& exportFile, int format);
    // mt_tm_add / mt_tm_del on the memory DICT_TM names.
    void AddMemoryEntry(const std::u16string& source, const std::u16string& target);
    void DeleteMemoryEntry(const std::u16string& source, const std::u16string& target);
    // The library's similar sentences, at most `maximum` (none asked for 0
    // or less); positions are those of the memories in the dictionary list
    // (99999 for one not in it).
    struct SimilarSentences {
        std::vector<std::int32_t> positions;
        std::vector<std::int32_t> similarities;
        std::vector<std::u16string> sources;
        std::vector<std::u16string> targets;
    };
    SimilarSentences FindSimilarSentences(const std::u16string& sentence, int minimum, int maximum);
    // mt_tm_make_tgt; the similar target itself when the library makes none.
    std::u16string MakeTargetBySimilarSentence(const std::u16string& source, const std::u16string& similarSource,
                                               const std::u16string& similarTarget);

    // The dictionary list of the last ApplyPreferences (the position of an
    // entry is the dictionary id of alignments).
    const std::vector<std::u16string>& DictionaryList() const { return dictionaryList_; }
    // The rule sets of the current holder (emptied when it ends).
    PrePostTranslateEditor& PreEditRules() { return preEdit_; }
    PrePostTranslateEditor& PostEditRules() { return postEdit_; }

    const std::string& UserFolder() const { return userFolder_; }
    const std::string& TemporaryFolder() const { return temporaryFolder_; }
    const std::string& MemoryFolder() const { return memoryFolder_; }

    // The object lock; taken by every operation.
    std::recursive_mutex& ObjectLock() { return objectLock_; }

  private:
    // A non-zero result: asks the library for its last error at once and
    // throws DivedezError with it.
    void Check(int result);
    std::vector<std::string> PossibleValues(std::string_view option);
    std::uint32_t DictionaryIdOfInformation(const char* information,
                                            const VendorDictionaryTag* tags) const;
    std::uint32_t MemoryDictionaryId(std::string_view memoryName) const;
    // The entry-count entry of the dictionary, when there is one.
    std::vector<DictionaryLookupResult> EntryCountEntries(const std::u16string& location);
    std::vector<std::u16string> PartOfSpeechCandidates(const std::u16string& word);

    // The reader of the library's entry listings (mt_dic2_show's text and an
    // enumeration's dump), one per wrapper, used under the object lock.
    EntryTextReader entryReader_;

    std::recursive_mutex objectLock_;
    std::unique_ptr<VendorBinding> library_;
    std::string dummyUserDictionary_;
    std::string temporaryFolder_;
    std::string userFolder_;
    std::string memoryFolder_;
    std::vector<std::u16string> dictionaryList_;
    PrePostTranslateEditor preEdit_;
    PrePostTranslateEditor postEdit_;
};

}  // namespace pennaro::je
