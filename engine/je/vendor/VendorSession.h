#pragma once
// The state of the translation library in a process: the folders it was
// started with, its customisation context and the last failure. Every entry
// point runs as one call on the session, under its lock, so calls from many
// threads are taken one at a time and nothing is bound to a thread.
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/je/vendor/VendorDictionaryFiles.h"
#include "engine/je/vendor/VendorEnvironment.h"
#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/vendor/VendorResults.h"
#include "engine/je/vendor/analysis/JapaneseWords.h"
#include "engine/je/vendor/lexicon/JeDictionaries.h"
#include "engine/je/vendor/lexicon/LexiconIndex.h"
#include "engine/je/vendor/memory/MemoryImport.h"
#include "engine/je/vendor/memory/MemoryStore.h"
#include "engine/je/vendor/memory/TargetFromSimilar.h"
#include "engine/je/vendor/rules/ClauseRules.h"

namespace pennaro::je {

// What an alternative translation reads the other way.
struct OtherReading {
    bool rareru = false;  // られる: passive for potential and back
    bool teiru = false;   // ている: the other aspect
};

class VendorSession {
public:
    static VendorSession& Instance();

    // Each answers 0 or the failure's code, which it also keeps as the last
    // error. Callers hold Lock().
    int InitializeLibrary(const VendorLibrarySettings* settings);
    int TerminateLibrary();
    int CreateContext(int context, const char* controlName);
    int InitializeContext(int context, const char* controlName);
    int TerminateContext(int context);
    int LastError(int context) const;
    // Copies the text and starts its sentences from the beginning.
    int SetSource(int context, const char* text);
    // The first sentence from the cursor, normalised; the cursor stays.
    int GetSourceSentence(int context, VendorSourceSentence* sentence);
    int SetEnvironment(int context, const VendorEnvironmentSetting* setting);
    int GetEnvironment(int context, const char* name, const char** value);
    int GetPossibleValues(int context, const char* name, VendorTextList* values);
    // The next sentence of the source, translated word by word; after the
    // last one, success with a result without a source sentence. With a
    // strength above 0 (mt_exc_trans_and_chktm) the DICT_TM memory is
    // consulted first: a pair whose source is the sentence gives the
    // translation (the exact flag set, one target word); else the most
    // similar pair at least that many percent alike is given beside the
    // machine translation (similarity, similar source and target).
    int Translate(int context, VendorSentenceResult* result, const int* strength = nullptr);
    // mt_exc_trans_mx (VendorAlternatives.cpp): the next sentence as up to
    // `capacity` records (at most 4). Record 0 is what Translate gives
    // without a memory; the others are alternatives that read differently:
    // another sense of the most ambiguous content word (the one with the
    // most senses), the other reading of られる, the other ている aspect,
    // then further senses of that word. `count` gets the number filled.
    int TranslateAlternatives(int context, VendorSentenceResult* results, int capacity, int* count);
    // mt_get_twcand_mx: the other senses of word `wordId` of record
    // `sentenceIndex` of the last mt_exc_trans_mx, best first, each with its
    // dictionary's "(tag)", ended by a null text; the word's own English is
    // not among them. Each reads as the word would in the record's
    // translation (inflected, spaced and capitalised as the generator puts
    // it there). Each carries its number and the list's serial number,
    // which mt_memorize_tw_preference takes back.
    int WordCandidates(int context, int sentenceIndex, std::uint32_t wordId,
                       const VendorWordCandidate** candidates);
    // mt_memorize_tw_preference: candidate `number` of the list `serial`
    // (the last one handed out, for word `wordId`) becomes the word's
    // translation in the learning dictionary, the first of DICT_USER whose
    // name ends in "_": an ordinary entry (headword, the word's part of
    // speech, the candidate), replacing one it learnt before for the same
    // headword and part of speech. The learning dictionary is searched first,
    // so later translations, in this and other processes, take it.
    int MemorizePreference(int context, std::int32_t wordId, std::int32_t number, std::int32_t serial);
    // mt_tm_make_tgt: the translation of `source` made from the similar pair
    // (TargetFromSimilar.h), else the machine translation of `source`.
    int MakeTarget(int context, const char* source, const char** target, const char* similarSource,
                   const char* similarTarget);
    // mt_dic_show_ex: the rows of the word; a null table when none.
    int ShowEntries(int context, const char* word, const VendorDictionaryRow** table);
    // mt_dic_get_sw_pos_cand: the word's conjugation classes.
    int ConjugationCandidates(int context, const char* word, VendorTextList* candidates);
    int CreateUserDictionary(int context, const char* name);
    // mt_dic2_add / mt_dic2_del: an entry in the one-line form, added to or
    // deleted from the first user dictionary of DICT_USER.
    int AddUserEntry(int context, const char* line);
    int DeleteUserEntry(int context, const char* line);
    // mt_dic2_show: the listing of the headword's entries in the DICT_USER
    // dictionaries, in their order; an empty text when there are none.
    int ShowUserEntries(int context, const char* headword, const char** text);
    // mt_dump_transdic_ex: every entry of the named user dictionary (pattern
    // "*") in the listing form to the file; count gets their number.
    int DumpUserDictionary(int context, const char* name, const char* pattern, const char* file,
                           int* count);
    int CreateMemory(int context, const char* name);
    // mt_tm_add / mt_tm_del: a pair of the DICT_TM memory.
    int AddMemoryPair(int context, const char* source, const char* target);
    int DeleteMemoryPair(int context, const char* source, const char* target);
    // mt_tm_find_str_ex: with continuation 0 the sentences of the DICT_TM
    // memory at least `minimum` percent like the sentence are found, the most
    // alike first; each call hands out the next, similarity 0 after the last.
    int FindSimilarSentence(int context, int continuation, int minimum, const char* sentence,
                            VendorSimilarSentence* record);
    // mt_tm_file_init / mt_tm_file_process_data / mt_tm_file_close: an
    // import of a text file into the named memory (MemoryImport.h); `chunks`
    // chunks per call, `done` set to 1 once the file is read through. A new
    // init replaces an import left open.
    int OpenMemoryImport(int context, const char* file, const char* name, const char* logFile);
    int ProcessMemoryImport(int context, int chunks, int* done);
    int CloseMemoryImport(int context);
    // mt_tm_dump: the named memory's pairs to the file in the text format
    // (MemoryTextFile.h); count gets the number written.
    int DumpMemory(int context, const char* name, const char* file, int format, int* count);
    // An entry point whose work the library never offers.
    int NotSupported(int context);
    // Any other failure (an exception out of the work).
    int InternalError();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

private:
    struct Context {
        bool initialized = false;
        std::string controlName;
        VendorEnvironment environment;
        std::string source;
        std::size_t sentenceCursor = 0;  // source bytes already translated
        std::string sourceSentence;
        // What the entry points hand out lives here until their next call.
        std::string environmentValue;
        std::vector<std::string> possibleValues;
        std::vector<const char*> possibleValuePointers;
        SentenceResultHolder sentenceResult;
        DictionaryTableHolder dictionaryTable;
        TextListHolder conjugationClasses;
        std::string userEntries;  // mt_dic2_show's text
        std::string memoryName;   // of the similar sentences being handed out
        std::vector<SimilarPair> similar;
        std::size_t nextSimilar = 0;
        SimilarPair memoryMatch;  // of the last translation checked against the memory
        std::string madeTarget;   // mt_tm_make_tgt's text
        std::unique_ptr<MemoryImport> import;
        // The records of the last mt_exc_trans_mx and the sentences they
        // were made from; the word candidates last handed out.
        std::array<SentenceResultHolder, 4> matrixResults;
        std::vector<TransferredSentence> matrix;
        std::vector<OtherReading> matrixReadings;
        struct Candidates {
            std::int32_t serial = 0;
            std::uint32_t wordId = 0;
            std::string key;           // the word's dictionary key
            std::string partOfSpeech;  // its Japanese part of speech
            std::vector<std::string> senses;  // the glosses, as learning stores them
            std::vector<std::string> texts;   // as the word reads in the sentence
            std::vector<std::string> information;
            std::vector<VendorWordCandidate> list;
        } candidates;
    };

    int Fail(int code);
    // The context, or null with the failure recorded.
    Context* ContextOf(int context, int& code);
    // The dictionaries for the context's DICT_TECH, the system dictionary
    // opened on first use; null with the failure recorded.
    const JeDictionaries* DictionariesFor(Context& c, int& code);
    // The DICT_USER dictionaries in their order: base name and path (empty
    // when the file is gone since the value was set).
    std::vector<std::pair<std::string, std::string>> UserDictionaryFiles(const Context& c) const;
    // The DICT_TM memory: base name and path; empty when none is set or its
    // file is gone.
    std::pair<std::string, std::string> MemoryFile(const Context& c) const;
    // The pairs of the DICT_TM memory ready for search, read again when the
    // file changed; null with the failure recorded. `name` gets the memory's
    // base name; null and no failure when no memory is set.
    const MemorySearch* MemoryFor(const Context& c, std::string& name, int& code);
    // The words and transfer of a normalised sentence.
    TransferredSentence TransferSentence(const Context& c, const std::string& normalised,
                                         const JeDictionaries& dictionaries);
    // The English of a transferred sentence; false with the failure recorded.
    bool GenerateSentence(const Context& c, const TransferredSentence& sentence, std::vector<TargetPiece>& english,
                          int& code, OtherReading other = {});
    // The clause rules of the system folder, read on first use; null with the
    // failure recorded.
    const ClauseRules* Rules(int& code);

    std::mutex mutex_;
    bool libraryInitialized_ = false;
    std::string keyPath_;
    VendorFolders folders_;
    std::optional<Context> context_;  // number 1 once created
    int lastError_ = 0;
    std::unique_ptr<LexiconIndex> systemIndex_;
    std::unique_ptr<ClauseRules> rules_;
    std::string technicalValue_;  // the DICT_TECH value the technical indexes are for
    std::vector<std::unique_ptr<LexiconIndex>> technicalIndexes_;
    std::vector<std::string> userStamps_;  // what the user indexes were read from
    std::vector<std::unique_ptr<LexiconIndex>> userIndexes_;
    JeDictionaries dictionaries_;
    std::string memoryStamp_;  // what memory_ was read from
    std::unique_ptr<MemorySearch> memory_;
    std::unique_ptr<JapaneseAnalyzer> analyzer_;
};

}  // namespace pennaro::je
