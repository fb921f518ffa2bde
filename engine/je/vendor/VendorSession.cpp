#include "engine/je/vendor/VendorSession.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorGenerationOptions.h"
#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"
#include "engine/je/vendor/structure/ClauseBuilder.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/userdict/UserDictionaryIndex.h"
#include "engine/je/vendor/userdict/UserDictionaryStore.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"

namespace pennaro::je {

namespace {

constexpr char kFolderKey[] = "JE";
constexpr char kSystemDataFile[] = "jeuser.master";
constexpr char kSystemDictionaryFile[] = "jesystem.jtd";
constexpr char kSystemDictionaryName[] = "jesystem";

// A string value of the key, whole; empty when absent or not a string.
std::string ReadFolderValue(HKEY key, const char* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    data.resize(std::min<std::size_t>(size, data.size()));
    const std::size_t end = data.find('\0');
    if (end != std::string::npos) data.resize(end);
    return data;
}

// Registry paths keep their Windows separators; folders written there may
// use either kind.
std::string FolderText(std::string value) {
    while (value.size() > 1 && IsPathSeparator(value.back())) value.pop_back();
    return value;
}

}  // namespace

VendorSession& VendorSession::Instance() {
    static VendorSession session;
    return session;
}

int VendorSession::Fail(int code) {
    lastError_ = code;
    return code;
}

VendorSession::Context* VendorSession::ContextOf(int context, int& code) {
    if (!libraryInitialized_) {
        code = Fail(kLibraryNotInitialized);
        return nullptr;
    }
    if (context != VMT_CONTEXT || !context_) {
        code = Fail(kNoSuchContext);
        return nullptr;
    }
    return &*context_;
}

int VendorSession::InitializeLibrary(const VendorLibrarySettings* settings) {
    if (!settings || !settings->keyPath || !settings->controlName || settings->version != 1)
        return Fail(kBadSettingsRecord);
    HKEY key{};
    const std::string path = std::string(settings->keyPath) + "\\" + kFolderKey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return Fail(kJePathMissing);
    VendorFolders folders;
    folders.system = FolderText(ReadFolderValue(key, "JEPATH"));
    folders.control = FolderText(ReadFolderValue(key, "JEPATH_CTL"));
    folders.user = FolderText(ReadFolderValue(key, "JEPATH_USER"));
    folders.temporary = FolderText(ReadFolderValue(key, "JETMPDIR"));
    folders.technical = FolderText(ReadFolderValue(key, "JEPATH_TECH"));
    RegCloseKey(key);

    if (folders.system.empty()) return Fail(kJePathMissing);
    const std::string system = NativePath(folders.system);
    std::error_code error;
    if (!std::filesystem::is_directory(system, error)) return Fail(kJePathFolderMissing);
    if (!std::filesystem::is_regular_file(JoinPath(system, kSystemDataFile), error))
        return Fail(kSystemDataFileMissing);

    // A second start (after a failed one) takes the new folders and keeps
    // the context.
    keyPath_ = settings->keyPath;
    if (folders.system != folders_.system) {
        systemIndex_.reset();  // opened again from the new folder on first use
        rules_.reset();
        dictionaries_ = JeDictionaries();
        technicalValue_.clear();
        technicalIndexes_.clear();
    }
    folders_ = std::move(folders);
    libraryInitialized_ = true;
    return kVendorSuccess;
}

int VendorSession::TerminateLibrary() {
    context_.reset();
    // Everything read for the dictionaries goes: a restart with the same
    // DICT_USER reads the user dictionaries again.
    dictionaries_ = JeDictionaries();
    technicalIndexes_.clear();
    technicalValue_.clear();
    userIndexes_.clear();
    userStamps_.clear();
    systemIndex_.reset();
    rules_.reset();
    analyzer_.reset();
    libraryInitialized_ = false;
    return kVendorSuccess;
}

int VendorSession::CreateContext(int context, const char* controlName) {
    if (!libraryInitialized_) return Fail(kLibraryNotInitialized);
    if (context != VMT_CONTEXT) return Fail(kUnsupportedContext);
    if (!controlName) return Fail(kInvalidArgument);
    if (!context_) {
        context_.emplace(Context{});
        context_->controlName = controlName;
    }
    return kVendorSuccess;
}

int VendorSession::InitializeContext(int context, const char* controlName) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!controlName) return Fail(kInvalidArgument);
    c->initialized = true;
    c->controlName = controlName;
    return kVendorSuccess;
}

int VendorSession::TerminateContext(int context) {
    int code = 0;
    if (!ContextOf(context, code)) return code;
    context_.reset();
    return kVendorSuccess;
}

int VendorSession::LastError(int context) const {
    // Context 1 answers before it exists: the engine asks after a failed start.
    return context == VMT_CONTEXT ? lastError_ : kNoSuchContext;
}

int VendorSession::SetSource(int context, const char* text) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!text) return Fail(kInvalidArgument);
    c->source = text;
    c->sentenceCursor = 0;
    return kVendorSuccess;
}

int VendorSession::GetSourceSentence(int context, VendorSourceSentence* sentence) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!sentence) return Fail(kInvalidArgument);
    c->sourceSentence = NextSentence(c->source, c->sentenceCursor).normalised;
    sentence->length = static_cast<int32_t>(c->sourceSentence.size());
    sentence->sentence = c->sourceSentence.c_str();
    return kVendorSuccess;
}

int VendorSession::SetEnvironment(int context, const VendorEnvironmentSetting* setting) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!setting || !setting->name || !setting->value) return Fail(kInvalidArgument);
    if (const int failure = c->environment.Set(setting->name, setting->value, folders_))
        return Fail(failure);
    return kVendorSuccess;
}

int VendorSession::GetEnvironment(int context, const char* name, const char** value) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!name || !value) return Fail(kInvalidArgument);
    if (const int failure = c->environment.Get(name, c->environmentValue)) return Fail(failure);
    *value = c->environmentValue.c_str();
    return kVendorSuccess;
}

int VendorSession::GetPossibleValues(int context, const char* name, VendorTextList* values) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!name || !values) return Fail(kInvalidArgument);
    std::vector<std::string> found;
    if (const int failure = c->environment.PossibleValues(name, folders_, found))
        return Fail(failure);
    c->possibleValues = std::move(found);
    c->possibleValuePointers.clear();
    for (const std::string& value : c->possibleValues) c->possibleValuePointers.push_back(value.c_str());
    c->possibleValuePointers.push_back(nullptr);
    values->count = static_cast<int32_t>(c->possibleValues.size());
    values->texts = c->possibleValuePointers.data();
    return kVendorSuccess;
}

const ClauseRules* VendorSession::Rules(int& code) {
    if (!rules_) {
        try {
            rules_ = std::make_unique<ClauseRules>(
                LoadClauseRules(JoinPath(NativePath(folders_.system), kClauseRulesFileName)));
        } catch (const ClauseRulesError&) {
            code = Fail(kClauseRulesUnusable);
            return nullptr;
        }
    }
    return rules_.get();
}

namespace {

// Changes when the file is rewritten: its size and modification time.
std::string FileStamp(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    const auto size = std::filesystem::file_size(path, error);
    if (error) return "-";
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

}  // namespace

const JeDictionaries* VendorSession::DictionariesFor(Context& c, int& code) {
    if (!systemIndex_) {
        try {
            systemIndex_ = LexiconIndex::Open(JoinPath(NativePath(folders_.system), kSystemDictionaryFile));
        } catch (const LexiconIndexError&) {
            code = Fail(kSystemDictionaryUnusable);
            return nullptr;
        }
        dictionaries_.SetSystem(systemIndex_.get(), kSystemDictionaryName);
    }
    std::string technical;
    c.environment.Get("DICT_TECH", technical);
    if (technical != technicalValue_) {
        dictionaries_.ClearTechnical();
        technicalIndexes_.clear();
        technicalValue_ = technical;
        if (technical != kDoNotUse) {
            std::string_view rest = technical;
            for (;;) {
                const std::size_t slash = rest.find('/');
                const std::string name(rest.substr(0, slash));
                const std::string path = TechnicalDictionaryPath(folders_, name);
                try {
                    if (path.empty()) throw LexiconIndexError(name);
                    technicalIndexes_.push_back(LexiconIndex::Open(path));
                } catch (const LexiconIndexError&) {
                    // Gone or damaged since DICT_TECH was set.
                    dictionaries_.ClearTechnical();
                    technicalIndexes_.clear();
                    technicalValue_.clear();
                    code = Fail(kDictionaryNotFound);
                    return nullptr;
                }
                dictionaries_.AddTechnical(technicalIndexes_.back().get(), name);
                if (slash == std::string_view::npos) break;
                rest.remove_prefix(slash + 1);
            }
        }
    }
    // The user dictionaries, searched before all others; read again when
    // DICT_USER or one of their files changed (an entry added since).
    const auto files = UserDictionaryFiles(c);
    std::vector<std::string> stamps;
    for (const auto& [name, path] : files) stamps.push_back(name + "\n" + path + "\n" + FileStamp(path));
    if (stamps != userStamps_) {
        dictionaries_.ClearUser();
        userIndexes_.clear();
        userStamps_.clear();
        for (const auto& [name, path] : files) {
            std::vector<VendorEntry> entries;
            const int result = path.empty() ? kDictionaryNotFound : ReadUserDictionary(path, entries);
            if (result != kVendorSuccess) {
                dictionaries_.ClearUser();
                userIndexes_.clear();
                code = Fail(result);
                return nullptr;
            }
            userIndexes_.push_back(IndexOfUserDictionary(entries, name));
            dictionaries_.AddUser(userIndexes_.back().get(), name);
        }
        userStamps_ = std::move(stamps);
    }
    return &dictionaries_;
}

TransferredSentence VendorSession::TransferSentence(const Context& c, const std::string& normalised,
                                                  const JeDictionaries& dictionaries) {
    if (!analyzer_) analyzer_ = std::make_unique<JapaneseAnalyzer>();
    std::string katakana;
    c.environment.Get("KATA_ROMAN", katakana);
    TransferOptions options;
    options.katakanaInLatin = katakana == "ON";
    TransferredSentence sentence;
    sentence.words = analyzer_->Words(normalised);
    sentence.transfer = TransferWords(sentence.words, dictionaries, options);
    return sentence;
}

bool VendorSession::GenerateSentence(const Context& c, const TransferredSentence& sentence,
                                     std::vector<TargetPiece>& english, int& code, OtherReading other) {
    const ClauseRules* rules = Rules(code);
    if (!rules) return false;
    std::string documentKind;
    c.environment.Get("DOCU_KIND", documentKind);
    StructureOptions structure;
    structure.technical = documentKind == "manual";
    structure.otherRareruReading = other.rareru;
    const Clause tree = BuildClauseTree(sentence.words, ChunkWords(sentence.words, analyzer_.get()),
                                        sentence.transfer, *rules, structure);
    GenerationOptions options = GenerationOptionsOf(c.environment);
    if (other.teiru) {
        using Teiru = GenerationOptions::Teiru;
        options.actionTeiru = options.actionTeiru == Teiru::kProgressive ? Teiru::kPerfect : Teiru::kProgressive;
        options.changeTeiru = options.changeTeiru == Teiru::kPerfect ? Teiru::kProgressive : Teiru::kPerfect;
    }
    english = GenerateEnglish(tree, *rules, EnglishForms(systemIndex_.get()), options);
    return true;
}

const MemorySearch* VendorSession::MemoryFor(const Context& c, std::string& name, int& code) {
    const auto [memoryName, path] = MemoryFile(c);
    name = memoryName;
    if (memoryName.empty()) return nullptr;
    if (path.empty()) {
        code = Fail(kMemoryNotFound);
        return nullptr;
    }
    const std::string stamp = path + "\n" + FileStamp(path);
    if (!memory_ || stamp != memoryStamp_) {
        memory_.reset();
        std::vector<MemoryPair> pairs;
        if (const int result = ReadMemory(path, pairs); result != kVendorSuccess) {
            code = Fail(result);
            return nullptr;
        }
        memory_ = std::make_unique<MemorySearch>(std::move(pairs));
        memoryStamp_ = stamp;
    }
    return memory_.get();
}

int VendorSession::Translate(int context, VendorSentenceResult* result, const int* strength) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!result) return Fail(kInvalidArgument);
    const JeDictionaries* dictionaries = DictionariesFor(*c, code);
    if (!dictionaries) return code;
    const SourceSentence sentence = NextSentence(c->source, c->sentenceCursor);
    if (sentence.normalised.empty()) {
        c->sentenceCursor = c->source.size();
        c->sentenceResult.FillEnd(*result);
        return kVendorSuccess;
    }
    c->memoryMatch = SimilarPair{};
    if (strength && *strength > 0) {
        std::string name;
        const MemorySearch* memory = MemoryFor(*c, name, code);
        if (!memory && !name.empty()) return code;
        if (memory) {
            const auto found = memory->Find(sentence.normalised, std::min(*strength, 100));
            if (!found.empty()) c->memoryMatch = found.front();
        }
    }
    TransferredSentence transferred = TransferSentence(*c, sentence.normalised, *dictionaries);
    std::vector<TargetPiece> english;
    const bool exact = c->memoryMatch.similarity == 100;
    if (exact)
        english.push_back(TargetPiece{c->memoryMatch.pair.target});
    else if (!GenerateSentence(*c, transferred, english, code))
        return code;
    c->sentenceCursor = sentence.end;
    c->sentenceResult.Fill(sentence.normalised, std::move(transferred.transfer), std::move(english), *result);
    if (c->memoryMatch.similarity > 0) {
        result->exactMemoryMatch = exact ? 1 : 0;
        result->memorySimilarity = c->memoryMatch.similarity;
        result->similarSource = c->memoryMatch.pair.source.c_str();
        result->similarTarget = c->memoryMatch.pair.target.c_str();
    }
    return kVendorSuccess;
}

int VendorSession::MakeTarget(int context, const char* source, const char** target, const char* similarSource,
                              const char* similarTarget) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!source || !target || !similarSource || !similarTarget) return Fail(kInvalidArgument);
    const JeDictionaries* dictionaries = DictionariesFor(*c, code);
    if (!dictionaries) return code;
    const TransferredSentence sentence = TransferSentence(*c, NormalisedText(source), *dictionaries);
    const TransferredSentence similar = TransferSentence(*c, NormalisedText(similarSource), *dictionaries);
    if (auto made = TargetFromSimilar(sentence, similar, similarTarget, *dictionaries,
                                      EnglishForms(systemIndex_.get()))) {
        c->madeTarget = std::move(*made);
    } else {
        std::vector<TargetPiece> english;
        if (!GenerateSentence(*c, sentence, english, code)) return code;
        c->madeTarget = JoinedText(english);
    }
    *target = c->madeTarget.c_str();
    return kVendorSuccess;
}

int VendorSession::ShowEntries(int context, const char* word, const VendorDictionaryRow** table) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!word || !table) return Fail(kInvalidArgument);
    const JeDictionaries* dictionaries = DictionariesFor(*c, code);
    if (!dictionaries) return code;
    *table = c->dictionaryTable.Fill(pennaro::je::ShowEntries(*dictionaries, word));
    return kVendorSuccess;
}

int VendorSession::ConjugationCandidates(int context, const char* word, VendorTextList* candidates) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!word || !candidates) return Fail(kInvalidArgument);
    const JeDictionaries* dictionaries = DictionariesFor(*c, code);
    if (!dictionaries) return code;
    c->conjugationClasses.Fill(pennaro::je::ConjugationCandidates(*dictionaries, word), *candidates);
    return kVendorSuccess;
}

int VendorSession::CreateUserDictionary(int context, const char* name) {
    int code = 0;
    if (!ContextOf(context, code)) return code;
    if (!name) return Fail(kInvalidArgument);
    const int result = CreateUserDictionaryFiles(folders_, name);
    return result == kVendorSuccess ? result : Fail(result);
}

std::vector<std::pair<std::string, std::string>> VendorSession::UserDictionaryFiles(const Context& c) const {
    std::string value;
    c.environment.Get("DICT_USER", value);
    std::vector<std::pair<std::string, std::string>> files;
    if (value == kDoNotUse) return files;
    std::string_view rest = value;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string name(rest.substr(0, slash));
        files.emplace_back(name, UserDictionaryPath(folders_, name));
        if (slash == std::string_view::npos) return files;
        rest.remove_prefix(slash + 1);
    }
}

int VendorSession::AddUserEntry(int context, const char* line) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!line) return Fail(kInvalidArgument);
    const auto files = UserDictionaryFiles(*c);
    if (files.empty() || files[0].second.empty()) return Fail(kDictionaryNotFound);
    const int result = AddUserDictionaryEntry(files[0].second, line);
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::DeleteUserEntry(int context, const char* line) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!line) return Fail(kInvalidArgument);
    const auto files = UserDictionaryFiles(*c);
    if (files.empty() || files[0].second.empty()) return Fail(kDictionaryNotFound);
    const int result = DeleteUserDictionaryEntry(files[0].second, line);
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::ShowUserEntries(int context, const char* headword, const char** text) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!headword || !text) return Fail(kInvalidArgument);
    c->userEntries.clear();
    for (const auto& [name, path] : UserDictionaryFiles(*c)) {
        std::string listing;
        const int result = path.empty() ? kDictionaryNotFound : ShowUserDictionaryEntries(path, headword, listing);
        if (result != kVendorSuccess) return Fail(result);
        c->userEntries += listing;
    }
    *text = c->userEntries.c_str();
    return kVendorSuccess;
}

int VendorSession::DumpUserDictionary(int context, const char* name, const char* pattern, const char* file,
                                      int* count) {
    int code = 0;
    if (!ContextOf(context, code)) return code;
    if (!name || !file || !count) return Fail(kInvalidArgument);
    // Every entry is all the engine asks for.
    if (pattern && std::string_view(pattern) != "*") return Fail(kNotSupported);
    const std::string path = UserDictionaryPath(folders_, name);
    if (path.empty()) return Fail(kDictionaryNotFound);
    const int result = pennaro::je::DumpUserDictionary(path, NativePath(file), *count);
    return result == kVendorSuccess ? result : Fail(result);
}

std::pair<std::string, std::string> VendorSession::MemoryFile(const Context& c) const {
    std::string name;
    c.environment.Get("DICT_TM", name);
    if (name == kDoNotUse) return {};
    return {name, MemoryPath(folders_, name)};
}

int VendorSession::AddMemoryPair(int context, const char* source, const char* target) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!source || !target) return Fail(kInvalidArgument);
    const std::string path = MemoryFile(*c).second;
    if (path.empty()) return Fail(kMemoryNotFound);
    const int result = pennaro::je::AddMemoryPair(path, source, target);
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::DeleteMemoryPair(int context, const char* source, const char* target) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!source || !target) return Fail(kInvalidArgument);
    const std::string path = MemoryFile(*c).second;
    if (path.empty()) return Fail(kMemoryNotFound);
    const int result = pennaro::je::DeleteMemoryPair(path, source, target);
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::FindSimilarSentence(int context, int continuation, int minimum, const char* sentence,
                                       VendorSimilarSentence* record) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!record || (continuation == 0 && !sentence)) return Fail(kInvalidArgument);
    if (continuation == 0) {
        c->similar.clear();
        c->nextSimilar = 0;
        std::string name;
        const MemorySearch* memory = MemoryFor(*c, name, code);
        if (!memory) return name.empty() ? Fail(kMemoryNotFound) : code;
        c->memoryName = name;
        c->similar = memory->Find(sentence, std::max(minimum, 1));
    }
    *record = VendorSimilarSentence{};
    if (c->nextSimilar >= c->similar.size()) return kVendorSuccess;  // similarity 0: no more
    const SimilarPair& found = c->similar[c->nextSimilar++];
    record->memoryName = c->memoryName.c_str();
    record->similarity = found.similarity;
    record->source = found.pair.source.c_str();
    record->target = found.pair.target.c_str();
    return kVendorSuccess;
}

int VendorSession::CreateMemory(int context, const char* name) {
    int code = 0;
    if (!ContextOf(context, code)) return code;
    if (!name) return Fail(kInvalidArgument);
    const int result = CreateMemoryFiles(folders_, name);
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::OpenMemoryImport(int context, const char* file, const char* name, const char* logFile) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!file || !name) return Fail(kInvalidArgument);
    c->import.reset();
    const std::string log = logFile && *logFile ? NativePath(logFile) : std::string();
    const int result = MemoryImport::Open(NativePath(file), MemoryPath(folders_, name), log, c->import);
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::ProcessMemoryImport(int context, int chunks, int* done) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!done || chunks < 1) return Fail(kInvalidArgument);
    if (!c->import) return Fail(kNoMemoryImport);
    bool finished = false;
    for (int i = 0; i < chunks && !finished; ++i)
        if (const int result = c->import->ProcessChunk(finished); result != kVendorSuccess) return Fail(result);
    *done = finished ? 1 : 0;
    return kVendorSuccess;
}

int VendorSession::CloseMemoryImport(int context) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!c->import) return Fail(kNoMemoryImport);
    const int result = c->import->Close();
    c->import.reset();
    return result == kVendorSuccess ? result : Fail(result);
}

int VendorSession::DumpMemory(int context, const char* name, const char* file, int format, int* count) {
    int code = 0;
    if (!ContextOf(context, code)) return code;
    if (!name || !file || !count || !IsMemoryTextFormat(format)) return Fail(kInvalidArgument);
    *count = 0;
    const std::string path = MemoryPath(folders_, name);
    if (path.empty()) return Fail(kMemoryNotFound);
    std::vector<MemoryPair> pairs;
    if (const int result = ReadMemory(path, pairs); result != kVendorSuccess) return Fail(result);
    int written = 0;
    const std::string text = WriteMemoryText(pairs, static_cast<MemoryTextFormat>(format), written);
    try {
        WriteFileAtomically(NativePath(file), text);
    } catch (const std::exception&) {
        return Fail(kFileNotCreated);
    }
    *count = written;
    return kVendorSuccess;
}

int VendorSession::NotSupported(int context) {
    int code = 0;
    if (!ContextOf(context, code)) return code;
    return Fail(kNotSupported);
}

int VendorSession::InternalError() { return Fail(kVendorInternalError); }

}  // namespace pennaro::je
