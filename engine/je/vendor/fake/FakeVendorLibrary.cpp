// The recording fake of the translation library: every entry point is
// logged, answers what the script says (canned sentence results, candidate
// lists, failures at the n-th call) and otherwise succeeds with empty
// results. Lifetimes are those of the real library.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/vendor/fake/FakeScript.h"
#include "engine/je/vendor/fake/FakeVendorControl.h"

namespace pennaro::je::fake {
namespace {

constexpr char kScriptFileName[] = "fake-script.txt";
constexpr int kUnknownNameCode = 1020;

struct HandedOutSentence {
    CannedSentence data;
    std::vector<VendorSourceWord> sourceWords;
    std::vector<VendorTargetWord> targetWords;
    std::vector<VendorDictionaryTag> tags;
};

struct FakeState {
    std::mutex mutex;
    FakeScript script;
    long calls = 0;
    std::string log;
    std::string logCopy;
    int lastError = 0;
    std::string source;
    std::map<std::string, std::string> environment;
    std::vector<std::unique_ptr<HandedOutSentence>> sentences;
    std::vector<CannedCandidate> candidates;
    std::vector<VendorWordCandidate> candidateRecords;
    std::string environmentValue;
    std::vector<std::string> possibleValues;
    std::vector<const char*> possiblePointers;
    std::string firstSentence;
    std::string errorText;
    std::vector<std::vector<VendorTranslationRecord>> rowTranslations;
    std::vector<VendorDictionaryRow> rows;
    std::vector<const char*> candidatePointers;
    bool scriptFileRead = false;
};

FakeState& State() {
    static FakeState state;
    return state;
}

std::string Quoted(const char* text) {
    return text ? "\"" + std::string(text) + "\"" : std::string("null");
}

// Logs the call and answers a scripted failure; otherwise runs the work.
template <typename Work>
int Record(const std::string& call, Work work) {
    FakeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.calls;
    s.log += call + "\n";
    if (!s.script.logFile.empty()) std::ofstream(s.script.logFile, std::ios::app) << call << '\n';
    const auto failure = s.script.failures.find(s.calls);
    if (failure != s.script.failures.end()) {
        s.lastError = failure->second;
        return failure->second;
    }
    return work(s);
}

std::string Args(std::initializer_list<std::string> args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : ", ") + arg;
    return "(" + text + ")";
}

std::string Num(long long n) { return std::to_string(n); }

void ResetEnvironment(FakeState& s) {
    s.environment.clear();
    for (const JeDefaultPreference& preference : kJeDefaultPreferences)
        if (!preference.vendorName.empty())
            s.environment[std::string(preference.vendorName)] = preference.value;
    for (const char* name : {"DICT_USER", "DICT_TECH", "DICT_TM"}) s.environment[name] = "<DO-NOT-USE>";
}

std::string FolderOfThisLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&FolderOfThisLibrary), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

void LoadScriptFile(FakeState& s) {
    const std::filesystem::path path = std::filesystem::path(FolderOfThisLibrary()) / kScriptFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    ReadFakeScript(text.str(), s.calls, s.script);
}

// The next canned sentence into the result; past the last one, an empty
// result (no further sentence).
void HandOutSentence(FakeState& s, VendorSentenceResult* result) {
    std::memset(result, 0, sizeof *result);
    if (s.script.sentences.empty()) return;
    auto out = std::make_unique<HandedOutSentence>();
    out->data = std::move(s.script.sentences.front());
    s.script.sentences.pop_front();
    const CannedSentence& data = out->data;
    for (const CannedSourceWord& w : data.sourceWords)
        out->sourceWords.push_back({w.id, w.text.c_str(), w.value, w.label.c_str(), 0});
    out->sourceWords.push_back({VMT_END_OF_WORDS, nullptr, 0, nullptr, 0});
    for (const CannedTargetWord& w : data.targetWords)
        out->targetWords.push_back(
            {w.sourceId, w.text.c_str(), 0, 0, w.dictionaryInformation.c_str(), w.value1, w.value2, 0, 0});
    out->targetWords.push_back({0, nullptr, 0, 0, nullptr, 0, 0, 0, 0});
    for (const auto& [tag, name] : data.tags) out->tags.push_back({tag.c_str(), name.c_str()});
    out->tags.push_back({"", ""});
    result->source = data.source.c_str();
    result->translation = data.translation.c_str();
    result->sourceWords = out->sourceWords.data();
    result->targetWords = out->targetWords.data();
    result->exactMemoryMatch = data.exactMemoryMatch;
    result->memorySimilarity = data.memorySimilarity;
    result->similarSource = data.similarSource.c_str();
    result->similarTarget = data.similarTarget.c_str();
    result->dictionaryTags = out->tags.data();
    s.sentences.push_back(std::move(out));
}

}  // namespace
}  // namespace pennaro::je::fake

using namespace pennaro::je::fake;

extern "C" {

void fake_vendor_reset(void) {
    FakeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.script = FakeScript();
    s.calls = 0;
    s.log.clear();
    s.lastError = 0;
    s.source.clear();
    s.sentences.clear();
    s.scriptFileRead = false;
    ResetEnvironment(s);
}

int fake_vendor_load_script(const char* script) {
    FakeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return script ? ReadFakeScript(script, s.calls, s.script) : 1;
}

const char* fake_vendor_call_log(void) {
    FakeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.logCopy = s.log;
    return s.logCopy.c_str();
}

int VMT_CALL mtdll_initialize(const VendorLibrarySettings* settings) {
    const std::string call = "mtdll_initialize" +
        (settings ? Args({Quoted(settings->keyPath), Quoted(settings->controlName), Num(settings->version),
                          Num(settings->reserved1), Num(settings->reserved2)})
                  : Args({"null"}));
    {
        FakeState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.environment.empty()) ResetEnvironment(s);
        if (!s.scriptFileRead) LoadScriptFile(s);
        s.scriptFileRead = true;
    }
    return Record(call, [](FakeState&) { return 0; });
}

int VMT_CALL mtdll_terminate(void) {
    return Record("mtdll_terminate()", [](FakeState& s) {
        s.sentences.clear();
        return 0;
    });
}

int VMT_CALL mt_initialize(int context, const char* controlName) {
    return Record("mt_initialize" + Args({Num(context), Quoted(controlName)}), [](FakeState&) { return 0; });
}

int VMT_CALL mt_terminate(int context) {
    return Record("mt_terminate" + Args({Num(context)}), [](FakeState& s) {
        s.sentences.clear();
        return 0;
    });
}

int VMT_CALL mt_get_last_error(int context) {
    FakeState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.calls;
        s.log += "mt_get_last_error" + Args({Num(context)}) + "\n";
        return s.lastError;
    }
}

const char* VMT_CALL mt_get_err_msg(int code) {
    FakeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.calls;
    s.log += "mt_get_err_msg" + Args({Num(code)}) + "\n";
    s.errorText = "fake error " + std::to_string(code);
    return s.errorText.c_str();
}

int VMT_CALL mt_set_src(int context, const char* text) {
    return Record("mt_set_src" + Args({Num(context), Quoted(text)}), [&](FakeState& s) {
        s.source = text ? text : "";
        s.sentences.clear();
        return 0;
    });
}

int VMT_CALL mt_exc_trans(int context, int reserved, VendorSentenceResult* result) {
    return Record("mt_exc_trans" + Args({Num(context), Num(reserved)}), [&](FakeState& s) {
        s.sentences.clear();
        HandOutSentence(s, result);
        return 0;
    });
}

int VMT_CALL mt_exc_trans_mx(int context, int reserved, VendorSentenceResult* results, int capacity,
                             int* count) {
    return Record("mt_exc_trans_mx" + Args({Num(context), Num(reserved), Num(capacity)}), [&](FakeState& s) {
        s.sentences.clear();
        int n = 0;
        while (n < capacity && !s.script.sentences.empty()) HandOutSentence(s, &results[n++]);
        *count = n;
        return 0;
    });
}

int VMT_CALL mt_get_twcand_mx(int context, int sentenceIndex, uint32_t wordId,
                              const VendorWordCandidate** candidates) {
    return Record("mt_get_twcand_mx" + Args({Num(context), Num(sentenceIndex), Num(wordId)}),
                  [&](FakeState& s) {
                      const auto found = s.script.candidates.find(wordId);
                      s.candidates = found == s.script.candidates.end() ? std::vector<CannedCandidate>()
                                                                       : found->second;
                      s.candidateRecords.clear();
                      for (const CannedCandidate& c : s.candidates)
                          s.candidateRecords.push_back(
                              {c.text.c_str(), c.value1, c.value2, c.dictionaryInformation.c_str()});
                      s.candidateRecords.push_back({nullptr, 0, 0, nullptr});
                      *candidates = s.candidateRecords.data();
                      return 0;
                  });
}

int VMT_CALL mt_memorize_tw_preference(int context, int reserved, int32_t wordValue, const char* wordLabel,
                                       int32_t targetValue1, int32_t targetValue2, int32_t candidateValue1,
                                       int32_t candidateValue2, int32_t reserved2) {
    return Record("mt_memorize_tw_preference" +
                      Args({Num(context), Num(reserved), Num(wordValue), Quoted(wordLabel), Num(targetValue1),
                            Num(targetValue2), Num(candidateValue1), Num(candidateValue2), Num(reserved2)}),
                  [](FakeState&) { return 0; });
}

int VMT_CALL mt_dic_show_ex(int context, const char* word, const VendorDictionaryRow** table) {
    return Record("mt_dic_show_ex" + Args({Num(context), Quoted(word)}), [&](FakeState& s) {
        *table = nullptr;
        if (s.script.dictionaryRows.empty()) return 0;
        s.rowTranslations.clear();
        s.rows.clear();
        for (const CannedDictionaryRow& row : s.script.dictionaryRows) {
            auto& records = s.rowTranslations.emplace_back();
            for (const auto& [text, code] : row.translations) records.push_back({text.c_str(), code.c_str()});
            records.push_back({nullptr, nullptr});
        }
        for (std::size_t i = 0; i < s.script.dictionaryRows.size(); ++i) {
            VendorDictionaryRow row{};
            row.headword = s.script.dictionaryRows[i].headword.c_str();
            row.partOfSpeech = s.script.dictionaryRows[i].partOfSpeech.c_str();
            row.translations = s.rowTranslations[i].data();
            s.rows.push_back(row);
        }
        s.rows.push_back(VendorDictionaryRow{});
        *table = s.rows.data();
        return 0;
    });
}

int VMT_CALL mt_dic_get_sw_pos_cand(int context, const char* word, VendorTextList* candidates) {
    return Record("mt_dic_get_sw_pos_cand" + Args({Num(context), Quoted(word)}), [&](FakeState& s) {
        candidates->count = 0;
        candidates->texts = nullptr;
        const auto found = s.script.partOfSpeechCandidates.find(word ? word : "");
        if (found == s.script.partOfSpeechCandidates.end()) return 0;
        s.candidatePointers.clear();
        for (const std::string& name : found->second) s.candidatePointers.push_back(name.c_str());
        s.candidatePointers.push_back(nullptr);
        candidates->count = static_cast<int32_t>(found->second.size());
        candidates->texts = s.candidatePointers.data();
        return 0;
    });
}

int VMT_CALL mt_dic_create_new_transdic(int context, const char* name) {
    return Record("mt_dic_create_new_transdic" + Args({Num(context), Quoted(name)}),
                  [](FakeState&) { return 0; });
}

int VMT_CALL mt_dump_transdic_ex(int context, const char* name, const char* pattern, const char* file,
                                 int* count) {
    return Record("mt_dump_transdic_ex" + Args({Num(context), Quoted(name), Quoted(pattern), Quoted(file)}),
                  [&](FakeState&) {
                      *count = 0;
                      return 0;
                  });
}

int VMT_CALL mt_dic2_show(int context, const char* word, const char** entryText) {
    return Record("mt_dic2_show" + Args({Num(context), Quoted(word)}), [&](FakeState& s) {
        const auto found = s.script.entryListings.find(word ? word : "");
        *entryText = found == s.script.entryListings.end() ? "" : found->second.c_str();
        return 0;
    });
}

int VMT_CALL mt_dic2_add(int context, const char* entryText) {
    return Record("mt_dic2_add" + Args({Num(context), Quoted(entryText)}), [](FakeState&) { return 0; });
}

int VMT_CALL mt_dic2_del(int context, const char* entryText) {
    return Record("mt_dic2_del" + Args({Num(context), Quoted(entryText)}), [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_make_tgt(int context, const char* source, const char** target, const char* similarSource,
                            const char* similarTarget) {
    return Record("mt_tm_make_tgt" +
                      Args({Num(context), Quoted(source), Quoted(similarSource), Quoted(similarTarget)}),
                  [&](FakeState&) {
                      *target = nullptr;
                      return 0;
                  });
}

int VMT_CALL mt_exc_trans_and_chktm(int context, int reserved, const int* strength,
                                    VendorSentenceResult* result) {
    return Record("mt_exc_trans_and_chktm" +
                      Args({Num(context), Num(reserved), strength ? Num(*strength) : "null"}),
                  [&](FakeState& s) {
                      s.sentences.clear();
                      HandOutSentence(s, result);
                      return 0;
                  });
}

int VMT_CALL mt_set_new_env(int context, const VendorEnvironmentSetting* setting) {
    return Record("mt_set_new_env" + Args({Num(context), setting ? Quoted(setting->name) : "null",
                                           setting ? Quoted(setting->value) : "null"}),
                  [&](FakeState& s) {
                      if (!setting || !setting->name || !setting->value) return s.lastError = kUnknownNameCode;
                      s.environment[setting->name] = setting->value;
                      return 0;
                  });
}

int VMT_CALL mt_get_env_value(int context, const char* name, const char** value) {
    return Record("mt_get_env_value" + Args({Num(context), Quoted(name)}), [&](FakeState& s) {
        const auto found = name ? s.environment.find(name) : s.environment.end();
        if (found == s.environment.end()) return s.lastError = kUnknownNameCode;
        s.environmentValue = found->second;
        *value = s.environmentValue.c_str();
        return 0;
    });
}

int VMT_CALL mt_get_possible_env_value(int context, const char* name, VendorTextList* values) {
    return Record("mt_get_possible_env_value" + Args({Num(context), Quoted(name)}), [&](FakeState& s) {
        const auto found = name ? s.script.possibleValues.find(name) : s.script.possibleValues.end();
        s.possibleValues = found == s.script.possibleValues.end() ? std::vector<std::string>{"<DO-NOT-USE>"}
                                                                  : found->second;
        s.possiblePointers.clear();
        for (const std::string& v : s.possibleValues) s.possiblePointers.push_back(v.c_str());
        s.possiblePointers.push_back(nullptr);
        values->count = static_cast<int32_t>(s.possibleValues.size());
        values->texts = s.possiblePointers.data();
        return 0;
    });
}

int VMT_CALL mt_create_new_custom(int context, const char* controlName) {
    return Record("mt_create_new_custom" + Args({Num(context), Quoted(controlName)}),
                  [](FakeState&) { return 0; });
}

int VMT_CALL mt_get_src_sent(int context, VendorSourceSentence* sentence) {
    return Record("mt_get_src_sent" + Args({Num(context)}), [&](FakeState& s) {
        s.firstSentence = s.script.firstSentence.value_or(s.source);
        sentence->length = static_cast<int32_t>(s.firstSentence.size());
        sentence->sentence = s.firstSentence.c_str();
        return 0;
    });
}

int VMT_CALL mt_tm_create_new_dic(int context, const char* name) {
    return Record("mt_tm_create_new_dic" + Args({Num(context), Quoted(name)}), [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_add(int context, const char* source, const char* target) {
    return Record("mt_tm_add" + Args({Num(context), Quoted(source), Quoted(target)}),
                  [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_del(int context, const char* source, const char* target) {
    return Record("mt_tm_del" + Args({Num(context), Quoted(source), Quoted(target)}),
                  [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_search_ex(int context, const char* sentence, VendorSimilarSentence*) {
    return Record("mt_tm_search_ex" + Args({Num(context), Quoted(sentence)}), [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_file_init(int context, int reserved, const char* file, const char* name,
                             const char* logFile) {
    return Record("mt_tm_file_init" + Args({Num(context), Num(reserved), Quoted(file), Quoted(name), Quoted(logFile)}),
                  [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_file_close(int context) {
    return Record("mt_tm_file_close" + Args({Num(context)}), [](FakeState&) { return 0; });
}

int VMT_CALL mt_tm_file_process_data(int context, int step, int* done) {
    return Record("mt_tm_file_process_data" + Args({Num(context), Num(step)}), [&](FakeState&) {
        *done = 1;
        return 0;
    });
}

int VMT_CALL mt_tm_dump(int context, const char* name, const char* file, int format, int* count) {
    return Record("mt_tm_dump" + Args({Num(context), Quoted(name), Quoted(file), Num(format)}), [&](FakeState&) {
        *count = 0;
        return 0;
    });
}

int VMT_CALL mt_tm_find_str_ex(int context, int next, int similarity, const char* sentence,
                               VendorSimilarSentence* found) {
    return Record("mt_tm_find_str_ex" + Args({Num(context), Num(next), Num(similarity), Quoted(sentence)}),
                  [&](FakeState&) {
                      std::memset(found, 0, sizeof *found);
                      return 0;
                  });
}

}  // extern "C"
