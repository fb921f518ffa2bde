// The exported entry points of the translation library: each takes the
// session's lock and does its work on the session; no exception leaves.
#include <new>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/vendor/VendorSession.h"

namespace {

using pennaro::je::VendorSession;

template <typename Work>
int Call(Work work) {
    VendorSession& session = VendorSession::Instance();
    auto lock = session.Lock();
    try {
        return work(session);
    } catch (...) {
        return session.InternalError();
    }
}

}  // namespace

extern "C" {

int VMT_CALL mtdll_initialize(const VendorLibrarySettings* settings) {
    return Call([&](VendorSession& s) { return s.InitializeLibrary(settings); });
}

int VMT_CALL mtdll_terminate(void) {
    return Call([&](VendorSession& s) { return s.TerminateLibrary(); });
}

int VMT_CALL mt_initialize(int context, const char* controlName) {
    return Call([&](VendorSession& s) { return s.InitializeContext(context, controlName); });
}

int VMT_CALL mt_terminate(int context) {
    return Call([&](VendorSession& s) { return s.TerminateContext(context); });
}

int VMT_CALL mt_get_last_error(int context) {
    return Call([&](VendorSession& s) { return s.LastError(context); });
}

const char* VMT_CALL mt_get_err_msg(int code) {
    try {
        return pennaro::je::VendorErrorMessage(code).c_str();
    } catch (...) {
        return "";
    }
}

int VMT_CALL mt_set_src(int context, const char* text) {
    return Call([&](VendorSession& s) { return s.SetSource(context, text); });
}

int VMT_CALL mt_exc_trans(int context, int, VendorSentenceResult* result) {
    return Call([&](VendorSession& s) { return s.Translate(context, result); });
}

int VMT_CALL mt_exc_trans_mx(int context, int, VendorSentenceResult* results, int capacity, int* count) {
    return Call([&](VendorSession& s) { return s.TranslateAlternatives(context, results, capacity, count); });
}

int VMT_CALL mt_get_twcand_mx(int context, int sentenceIndex, uint32_t wordId,
                              const VendorWordCandidate** candidates) {
    return Call([&](VendorSession& s) { return s.WordCandidates(context, sentenceIndex, wordId, candidates); });
}

// The word is known by its own value, the candidate by the two values its
// list gave it; the label and the target word's values are not needed.
int VMT_CALL mt_memorize_tw_preference(int context, int, int32_t wordValue, const char*, int32_t, int32_t,
                                       int32_t candidateNumber, int32_t candidateSerial, int32_t) {
    return Call([&](VendorSession& s) {
        return s.MemorizePreference(context, wordValue, candidateNumber, candidateSerial);
    });
}

int VMT_CALL mt_dic_show_ex(int context, const char* word, const VendorDictionaryRow** table) {
    return Call([&](VendorSession& s) { return s.ShowEntries(context, word, table); });
}

int VMT_CALL mt_dic_get_sw_pos_cand(int context, const char* word, VendorTextList* candidates) {
    return Call([&](VendorSession& s) { return s.ConjugationCandidates(context, word, candidates); });
}

int VMT_CALL mt_dic_create_new_transdic(int context, const char* name) {
    return Call([&](VendorSession& s) { return s.CreateUserDictionary(context, name); });
}

int VMT_CALL mt_dump_transdic_ex(int context, const char* name, const char* pattern, const char* file,
                                 int* count) {
    return Call([&](VendorSession& s) { return s.DumpUserDictionary(context, name, pattern, file, count); });
}

int VMT_CALL mt_dic2_show(int context, const char* headword, const char** text) {
    return Call([&](VendorSession& s) { return s.ShowUserEntries(context, headword, text); });
}

int VMT_CALL mt_dic2_add(int context, const char* line) {
    return Call([&](VendorSession& s) { return s.AddUserEntry(context, line); });
}

int VMT_CALL mt_dic2_del(int context, const char* line) {
    return Call([&](VendorSession& s) { return s.DeleteUserEntry(context, line); });
}

int VMT_CALL mt_tm_make_tgt(int context, const char* source, const char** target, const char* similarSource,
                            const char* similarTarget) {
    return Call([&](VendorSession& s) { return s.MakeTarget(context, source, target, similarSource, similarTarget); });
}

// Without a strength no memory is consulted, as by mt_exc_trans.
int VMT_CALL mt_exc_trans_and_chktm(int context, int, const int* strength, VendorSentenceResult* result) {
    return Call([&](VendorSession& s) { return s.Translate(context, result, strength); });
}

int VMT_CALL mt_set_new_env(int context, const VendorEnvironmentSetting* setting) {
    return Call([&](VendorSession& s) { return s.SetEnvironment(context, setting); });
}

int VMT_CALL mt_get_env_value(int context, const char* name, const char** value) {
    return Call([&](VendorSession& s) { return s.GetEnvironment(context, name, value); });
}

int VMT_CALL mt_get_possible_env_value(int context, const char* name, VendorTextList* values) {
    return Call([&](VendorSession& s) { return s.GetPossibleValues(context, name, values); });
}

int VMT_CALL mt_create_new_custom(int context, const char* controlName) {
    return Call([&](VendorSession& s) { return s.CreateContext(context, controlName); });
}

int VMT_CALL mt_get_src_sent(int context, VendorSourceSentence* sentence) {
    return Call([&](VendorSession& s) { return s.GetSourceSentence(context, sentence); });
}

int VMT_CALL mt_tm_create_new_dic(int context, const char* name) {
    return Call([&](VendorSession& s) { return s.CreateMemory(context, name); });
}

int VMT_CALL mt_tm_add(int context, const char* source, const char* target) {
    return Call([&](VendorSession& s) { return s.AddMemoryPair(context, source, target); });
}

int VMT_CALL mt_tm_del(int context, const char* source, const char* target) {
    return Call([&](VendorSession& s) { return s.DeleteMemoryPair(context, source, target); });
}

int VMT_CALL mt_tm_search_ex(int context, const char*, VendorSimilarSentence*) {
    return Call([&](VendorSession& s) { return s.NotSupported(context); });
}

int VMT_CALL mt_tm_file_init(int context, int, const char* file, const char* name, const char* logFile) {
    return Call([&](VendorSession& s) { return s.OpenMemoryImport(context, file, name, logFile); });
}

int VMT_CALL mt_tm_file_close(int context) {
    return Call([&](VendorSession& s) { return s.CloseMemoryImport(context); });
}

int VMT_CALL mt_tm_file_process_data(int context, int chunks, int* done) {
    return Call([&](VendorSession& s) { return s.ProcessMemoryImport(context, chunks, done); });
}

int VMT_CALL mt_tm_dump(int context, const char* name, const char* file, int format, int* count) {
    return Call([&](VendorSession& s) { return s.DumpMemory(context, name, file, format, count); });
}

int VMT_CALL mt_tm_find_str_ex(int context, int continuation, int minimum, const char* sentence,
                               VendorSimilarSentence* record) {
    return Call([&](VendorSession& s) {
        return s.FindSimilarSentence(context, continuation, minimum, sentence, record);
    });
}

}  // extern "C"
