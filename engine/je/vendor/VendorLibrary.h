/* The J-to-E translation library: its 34 C entry points and the records
 * they fill. One header for the library and the engine that loads it.
 *
 * Texts are code page 932, zero-terminated. Every entry point answers 0 for
 * success and a non-zero status for failure; the code of the failure is then
 * given by mt_get_last_error(1) and its text by mt_get_err_msg(code). The
 * first argument is the customisation context (always 1), except for
 * mtdll_initialize, mtdll_terminate and mt_get_err_msg.
 *
 * Records keep their documented field order; pointer fields are pointer-sized
 * and 32-bit fields are int32_t/uint32_t, so callers read fields by name.
 *
 * Lifetimes of what the library hands out: a sentence result and everything
 * it points to lives until the next mt_set_src, translation call
 * (mt_exc_trans, mt_exc_trans_mx, mt_exc_trans_and_chktm) or termination; a
 * candidate list until the next mt_get_twcand_mx; any other returned text or
 * list until the next call of the same entry point. The library may be called
 * from any thread, one call at a time. */
#ifndef PENNARO_ENGINE_JE_VENDOR_VENDORLIBRARY_H
#define PENNARO_ENGINE_JE_VENDOR_VENDORLIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The calling convention of the entry points (the platform's default). */
#define VMT_CALL

/* The library's file name inside the DLLs folder of the J-to-E program folder. */
#define VMT_LIBRARY_FILE_NAME "VMTLIB2.dll"

/* The one customisation context. */
#define VMT_CONTEXT 1

/* mtdll_initialize: the user registry key (below HKEY_CURRENT_USER) whose
 * "JE" subkey holds the folder values, the control name, and the numbers
 * 1, 0, 0. */
typedef struct VendorLibrarySettings {
    const char* keyPath;
    const char* controlName;
    uint16_t version; /* 1 */
    uint16_t reserved1;
    uint16_t reserved2;
} VendorLibrarySettings;

/* mt_set_new_env: one environment value to set. */
typedef struct VendorEnvironmentSetting {
    const char* name;
    const char* value;
    int32_t reserved[4]; /* 0 */
} VendorEnvironmentSetting;

/* mt_get_possible_env_value and mt_dic_get_sw_pos_cand: a list of texts
 * ended by a null pointer. */
typedef struct VendorTextList {
    int32_t count;
    const char* const* texts;
} VendorTextList;

/* mt_get_src_sent: the first sentence of the current source. */
typedef struct VendorSourceSentence {
    int32_t length; /* bytes of sentence */
    const char* sentence;
} VendorSourceSentence;

/* The word id that ends an array of source words. */
#define VMT_END_OF_WORDS 0xFFFFFFAFu

/* One source word; the array ends at the id VMT_END_OF_WORDS or a null text. */
typedef struct VendorSourceWord {
    uint32_t wordId;
    const char* text;
    int32_t learningValue;      /* passed back to mt_memorize_tw_preference */
    const char* partOfSpeech;   /* the word's part-of-speech label */
    int32_t reserved;
} VendorSourceWord;

/* One target word, in output order; the array ends at a null text. */
typedef struct VendorTargetWord {
    uint32_t sourceWordId;
    const char* text;
    int32_t reserved1;
    int32_t reserved2;
    const char* dictionaryInformation; /* "...(tag)..." naming the dictionary used */
    int32_t learningValue1;
    int32_t learningValue2;
    int32_t reserved3;
    int32_t reserved4;
} VendorTargetWord;

/* A dictionary tag of the target words; the array ends at an empty tag. */
typedef struct VendorDictionaryTag {
    const char* tag;
    const char* dictionaryName;
} VendorDictionaryTag;

/* The translation of one sentence. */
typedef struct VendorSentenceResult {
    int32_t reserved1;
    const char* source;       /* null or empty: no further sentence */
    const char* translation;
    const VendorSourceWord* sourceWords;
    const VendorTargetWord* targetWords;
    int32_t exactMemoryMatch;  /* non-zero: the translation comes from a memory */
    int32_t reserved2;
    int32_t memorySimilarity;  /* percent of a fuzzy memory match, 0 = none */
    const char* similarSource;
    const char* similarTarget;
    const VendorDictionaryTag* dictionaryTags;
    int32_t reserved3;
} VendorSentenceResult;

/* One alternative translation of a word; the array ends at a null text. */
typedef struct VendorWordCandidate {
    const char* text;
    int32_t learningValue1;
    int32_t learningValue2;
    const char* dictionaryInformation;
} VendorWordCandidate;

/* One row of a dictionary lookup table; the table ends at a null headword. */
typedef struct VendorTranslationRecord {
    const char* text;           /* null ends the list */
    const char* dictionaryCode; /* "c", "t" or "u" */
} VendorTranslationRecord;

typedef struct VendorDictionaryRow {
    const char* headword;
    const char* partOfSpeech;
    const void* reserved1[6];
    const VendorTranslationRecord* translations;
    const void* reserved2;
} VendorDictionaryRow;

/* mt_tm_find_str_ex: one similar sentence of the memories in use. */
typedef struct VendorSimilarSentence {
    const char* memoryName;
    int32_t reserved1;
    int32_t similarity; /* 0: no further sentence */
    const char* source;
    int32_t reserved2;
    int32_t reserved3;
    const char* target;
} VendorSimilarSentence;

int VMT_CALL mtdll_initialize(const VendorLibrarySettings* settings);
int VMT_CALL mtdll_terminate(void);
int VMT_CALL mt_initialize(int context, const char* controlName);
int VMT_CALL mt_terminate(int context);
int VMT_CALL mt_get_last_error(int context); /* the code itself */
const char* VMT_CALL mt_get_err_msg(int code); /* never null */
int VMT_CALL mt_set_src(int context, const char* text);
int VMT_CALL mt_exc_trans(int context, int reserved, VendorSentenceResult* result);
int VMT_CALL mt_exc_trans_mx(int context, int reserved, VendorSentenceResult* results,
                             int capacity, int* count);
int VMT_CALL mt_get_twcand_mx(int context, int sentenceIndex, uint32_t wordId,
                              const VendorWordCandidate** candidates);
int VMT_CALL mt_memorize_tw_preference(int context, int reserved, int32_t wordValue,
                                       const char* wordLabel, int32_t targetValue1,
                                       int32_t targetValue2, int32_t candidateValue1,
                                       int32_t candidateValue2, int32_t reserved2);
int VMT_CALL mt_dic_show_ex(int context, const char* word, const VendorDictionaryRow** table);
int VMT_CALL mt_dic_get_sw_pos_cand(int context, const char* word, VendorTextList* candidates);
int VMT_CALL mt_dic_create_new_transdic(int context, const char* name);
int VMT_CALL mt_dump_transdic_ex(int context, const char* name, const char* pattern,
                                 const char* file, int* count);
int VMT_CALL mt_dic2_show(int context, const char* word, const char** entryText);
int VMT_CALL mt_dic2_add(int context, const char* entryText);
int VMT_CALL mt_dic2_del(int context, const char* entryText);
int VMT_CALL mt_tm_make_tgt(int context, const char* source, const char** target,
                            const char* similarSource, const char* similarTarget);
int VMT_CALL mt_exc_trans_and_chktm(int context, int reserved, const int* strength,
                                    VendorSentenceResult* result);
int VMT_CALL mt_set_new_env(int context, const VendorEnvironmentSetting* setting);
int VMT_CALL mt_get_env_value(int context, const char* name, const char** value);
int VMT_CALL mt_get_possible_env_value(int context, const char* name, VendorTextList* values);
int VMT_CALL mt_create_new_custom(int context, const char* controlName);
int VMT_CALL mt_get_src_sent(int context, VendorSourceSentence* sentence);
int VMT_CALL mt_tm_create_new_dic(int context, const char* name);
int VMT_CALL mt_tm_add(int context, const char* source, const char* target);
int VMT_CALL mt_tm_del(int context, const char* source, const char* target);
int VMT_CALL mt_tm_search_ex(int context, const char* sentence, VendorSimilarSentence* found);
int VMT_CALL mt_tm_file_init(int context, int reserved, const char* file, const char* name,
                             const char* logFile);
int VMT_CALL mt_tm_file_close(int context);
int VMT_CALL mt_tm_file_process_data(int context, int step, int* done);
int VMT_CALL mt_tm_dump(int context, const char* name, const char* file, int format, int* count);
int VMT_CALL mt_tm_find_str_ex(int context, int next, int similarity, const char* sentence,
                               VendorSimilarSentence* found);

#ifdef __cplusplus
}
#endif

#endif
