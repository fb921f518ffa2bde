/* The recording fake of the J-to-E translation library: besides the 34
 * entry points of VendorLibrary.h it exports these control entry points,
 * which a test resolves from the same loaded library.
 *
 * Script (code page 932 text, one command a line, fields separated by TAB,
 * empty lines and lines starting with '#' ignored). Counting starts at the
 * reset or the load of the first script:
 *   fail N CODE            the N-th entry point call from now answers CODE
 *                          (and mt_get_last_error then reports it)
 *   first-sentence TEXT    what mt_get_src_sent answers (else the whole source)
 *   sentence SOURCE TRANSLATION [EXACT [SIMILARITY [SIMILAR-SOURCE [SIMILAR-TARGET]]]]
 *                          the next canned result of the translation calls
 *   source-word ID TEXT VALUE LABEL        a source word of the last sentence
 *   target-word SOURCE-ID TEXT DICTIONARY-INFORMATION VALUE1 VALUE2
 *   tag TAG DICTIONARY-NAME                a dictionary tag of the last sentence
 *   candidate WORD-ID TEXT VALUE1 VALUE2 DICTIONARY-INFORMATION
 *   possible NAME VALUE...                 what mt_get_possible_env_value answers
 *   dictionary-row HEADWORD POS [TEXT CODE]...
 *                          a row every mt_dic_show_ex answers (whatever the word)
 *   entry-listing HEADWORD TEXT            what mt_dic2_show answers for the
 *                          headword ("\n" in TEXT is a line feed; else an empty text)
 *   pos-candidates WORD NAME...            what mt_dic_get_sw_pos_cand answers
 *   log-file PATH          each call is also appended to this file
 * When the library is initialised, the file fake-script.txt beside it, if
 * present, is loaded as a script (for engines running in another process). */
#ifndef PENNARO_ENGINE_JE_VENDOR_FAKE_FAKEVENDORCONTROL_H
#define PENNARO_ENGINE_JE_VENDOR_FAKE_FAKEVENDORCONTROL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets the script, the call log, the environment and the last error. */
void fake_vendor_reset(void);

/* Adds a script; 0, or the number of the first line it cannot read (the
 * lines before it are kept). */
int fake_vendor_load_script(const char* script);

/* The calls so far, one a line: name(arguments), texts in double quotes.
 * The text lives until the next call of this function. */
const char* fake_vendor_call_log(void);

typedef void (*FakeVendorResetFunction)(void);
typedef int (*FakeVendorLoadScriptFunction)(const char*);
typedef const char* (*FakeVendorCallLogFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
