#include "tools/ejuserdict/UserDictCommands.h"
#include "tools/ejuserdict/ExchangeCommands.h"

#include <cstring>
#include <exception>
#include <map>
#include <optional>

#include "engine/ej/japanese/TranslationAnalysis.h"
#include "engine/ej/japanese/TranslationForms.h"
#include "engine/ej/userdict/UDEntryErrors.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "platform/text/TextConversions.h"

namespace pennaro::tools {

const char kUserDictUsage[] =
    "usage: ejuserdict create FILE\n"
    "       ejuserdict add FILE --pos POS [--subtype TYPE] --forms FORM... --translation TEXT\n"
    "                  [--inflected TEXT] [--postposition TEXT...] [--semantics LABELS...]\n"
    "       ejuserdict list FILE\n"
    "       ejuserdict find FILE WORD\n"
    "       ejuserdict remove FILE WORD [--pos POS]\n"
    "       ejuserdict update FILE WORD --translation TEXT\n"
    "       ejuserdict check FILE\n"
    "       ejuserdict export FILE [WORD...]\n"
    "       ejuserdict import FILE XMLFILE\n"
    "Makes, changes and inspects user dictionary files (.MQUEJ). POS is one of\n"
    "Adjective, Adverb, Noun, Verb, Conjunction, Preposition, PrepositionalPhrase;\n"
    "TYPE a verb sub-type (VT, VT_prep, VT_part, VT_part_prep, VI, VI_prep, VI_part,\n"
    "VI_part_prep, VReporting), an adjective type (Adj_plain, Adj_prep) or a\n"
    "preposition type (Adjectivish, Adverbish). Text is UTF-8.\n"
    "--inflected tells how a verb or adjective translation conjugates when its\n"
    "ending allows more than one way: for a verb, its past (変える: 変えた). add\n"
    "names the choices when it is needed; a translation in kanji or katakana and\n"
    "する (研究する) needs none, and one of a single way must not have it.\n"
    "remove and update take every entry whose first form is WORD (without case).\n"
    "find and remove exit 1 when nothing matches; check exits 1 when the file\n"
    "holds entries it cannot use. export writes the entries (all, or those whose\n"
    "forms are the words) as the exchange text to standard output; import adds\n"
    "the entries of such a text, reporting the ones it refuses.\n";

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

const std::map<std::string, int>& PartsOfSpeech() {
    static const std::map<std::string, int> names = {
        {"Adjective", UserEntryPOS::Adjective},
        {"Adverb", UserEntryPOS::Adverb},
        {"Noun", UserEntryPOS::Noun},
        {"Verb", UserEntryPOS::Verb},
        {"Conjunction", UserEntryPOS::Conjunction},
        {"Preposition", UserEntryPOS::Preposition},
        {"PrepositionalPhrase", UserEntryPOS::PrepositionalPhrase},
    };
    return names;
}

std::string PosName(int pos) {
    for (const auto& [name, code] : PartsOfSpeech()) {
        if (code == pos) return name;
    }
    return "?";
}

struct SubtypeName {
    const char* name;
    int pos;
    int code;
};
constexpr SubtypeName kSubtypes[] = {
    {"VT", UserEntryPOS::Verb, AdvancedVerbSubtype::VT},
    {"VT_prep", UserEntryPOS::Verb, AdvancedVerbSubtype::VT_prep},
    {"VT_part", UserEntryPOS::Verb, AdvancedVerbSubtype::VT_part},
    {"VT_part_prep", UserEntryPOS::Verb, AdvancedVerbSubtype::VT_part_prep},
    {"VI", UserEntryPOS::Verb, AdvancedVerbSubtype::VI},
    {"VI_prep", UserEntryPOS::Verb, AdvancedVerbSubtype::VI_prep},
    {"VI_part", UserEntryPOS::Verb, AdvancedVerbSubtype::VI_part},
    {"VI_part_prep", UserEntryPOS::Verb, AdvancedVerbSubtype::VI_part_prep},
    {"VReporting", UserEntryPOS::Verb, AdvancedVerbSubtype::VReporting},
    {"Adj_plain", UserEntryPOS::Adjective, AdjectiveType::Adj_plain},
    {"Adj_prep", UserEntryPOS::Adjective, AdjectiveType::Adj_prep},
    {"Adjectivish", UserEntryPOS::Preposition, PrepositionType::Adjectivish},
    {"Adverbish", UserEntryPOS::Preposition, PrepositionType::Adverbish},
};

class Usage : public std::exception {
public:
    explicit Usage(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class FaultPrinter : public UDEntryInOSS_EX::ErrorCallback {
public:
    explicit FaultPrinter(std::FILE* err) : err_(err) {}
    void Report(int field, int error, int index, const char* text) override {
        std::fprintf(err_, "ejuserdict: field %d, error %d, index %d%s%s\n", field, error, index,
                     text != nullptr && *text != '\0' ? ": " : "", text != nullptr ? text : "");
        if (field == UDEntryField::InflectedTranslation &&
            error == UDEntryError::InvalidInflectedTranslation)
            inflectedRefused_ = true;
    }
    bool InflectedRefused() const { return inflectedRefused_; }

private:
    std::FILE* err_;
    bool inflectedRefused_ = false;
};

int TranslationClassOf(const UDEntryInOSS_EX& entry) {
    return TranslationClassOfCategory(entry.GrossPOS(), entry.VerbSubtype(), entry.PrepositionSubtype(),
                                      entry.AdjectiveSubtype());
}

// Without --inflected, the form a translation's spelling settles (研究した for
// 研究する), so that such an entry needs no more than its translation.
void DeriveInflectedTranslation(UDEntryInOSS_EX& entry) {
    if (!entry.InflectedTranslation().empty()) return;
    const auto form = EvidentTranslationFormCandidate(
        TranslationClassOf(entry), ConvertWideToCp932String(entry.Translation().c_str()));
    if (form) entry.SetInflectedTranslation(ConvertCp932ToWideString(form->c_str()));
}

// Says in words what the inflected translation must be: one of the candidate
// forms of the translation, or nothing when it conjugates in one way only.
void ExplainInflectedTranslation(std::FILE* err, const UDEntryInOSS_EX& entry) {
    const std::string translation = ConvertWideToCp932String(entry.Translation().c_str());
    int kind = kSingleCandidate;
    CandidateForms forms;
    if (GetTranslationFormCandidates(kind, forms, TranslationClassOf(entry), translation) !=
        kTranslationFormOk)
        return;
    const std::string quoted = "\"" + WideToUtf8(entry.Translation()) + "\"";
    if (kind == kSingleCandidate) {
        std::fprintf(err, "ejuserdict: the translation %s conjugates in one way only: leave out --inflected\n",
                     quoted.c_str());
        return;
    }
    std::string choices;
    for (const std::string& form : forms) {
        if (form.empty()) continue;
        if (!choices.empty()) choices += ", ";
        choices += WideToUtf8(ConvertCp932ToWideString(form.c_str()));
    }
    std::fprintf(err,
                 "ejuserdict: the translation %s conjugates in more than one way: give the form "
                 "that says how with --inflected, one of: %s\n",
                 quoted.c_str(), choices.c_str());
}

// The values of a switch: the arguments up to the next "--" switch.
std::vector<std::string> ValuesOf(const std::vector<std::string>& args, std::size_t& i) {
    std::vector<std::string> values;
    while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) values.push_back(args[++i]);
    return values;
}

std::string OneValue(const std::vector<std::string>& args, std::size_t& i) {
    const auto values = ValuesOf(args, i);
    if (values.size() != 1) throw Usage(args[i] + " takes one value");
    return values[0];
}

int PartOfSpeechNamed(const std::string& name) {
    const auto found = PartsOfSpeech().find(name);
    if (found == PartsOfSpeech().end()) throw Usage("unknown part of speech: " + name);
    return found->second;
}

UDEntryInOSS_EX EntryFromArguments(const std::vector<std::string>& args) {
    UDEntryInOSS_EX entry;
    std::optional<std::string> subtype;
    bool hasPos = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--pos") {
            entry.SetGrossPOS(PartOfSpeechNamed(OneValue(args, i)));
            hasPos = true;
        } else if (name == "--subtype") {
            subtype = OneValue(args, i);
        } else if (name == "--forms") {
            const auto forms = ValuesOf(args, i);
            if (forms.empty() || forms.size() > kUDEntryFormSlots) throw Usage("--forms takes 1 to 5 forms");
            for (std::size_t f = 0; f < forms.size(); ++f) entry.SetSourceForm(int(f), Utf8ToWide(forms[f]));
        } else if (name == "--translation") {
            entry.SetTranslation(Utf8ToWide(OneValue(args, i)));
        } else if (name == "--inflected") {
            entry.SetInflectedTranslation(Utf8ToWide(OneValue(args, i)));
        } else if (name == "--postposition") {
            const auto values = ValuesOf(args, i);
            if (values.empty() || values.size() > kUDEntryPostpositionSlots) {
                throw Usage("--postposition takes 1 or 2 texts");
            }
            for (std::size_t p = 0; p < values.size(); ++p) entry.SetPostposition(int(p), Utf8ToWide(values[p]));
        } else if (name == "--semantics") {
            const auto values = ValuesOf(args, i);
            if (values.empty() || values.size() > kUDEntrySemanticSlots) {
                throw Usage("--semantics takes 1 to 3 slots");
            }
            for (std::size_t s = 0; s < values.size(); ++s) entry.SetSemantics(int(s), Utf8ToWide(values[s]));
        } else {
            throw Usage("unknown argument: " + name);
        }
    }
    if (!hasPos) throw Usage("add needs --pos");
    if (subtype) {
        const SubtypeName* found = nullptr;
        for (const SubtypeName& row : kSubtypes) {
            if (*subtype == row.name && row.pos == entry.GrossPOS()) found = &row;
        }
        if (found == nullptr) throw Usage("no sub-type " + *subtype + " for " + PosName(entry.GrossPOS()));
        if (found->pos == UserEntryPOS::Verb) entry.SetVerbSubtype(found->code);
        else if (found->pos == UserEntryPOS::Adjective) entry.SetAdjectiveSubtype(found->code);
        else entry.SetPrepositionSubtype(found->code);
    }
    return entry;
}

void PrintEntry(std::FILE* out, const UDEntryInOSS_EX& entry) {
    std::string forms;
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        if (entry.SourceForm(i).empty()) continue;
        if (!forms.empty()) forms += " | ";
        forms += WideToUtf8(entry.SourceForm(i));
    }
    std::fprintf(out, "%s\t%s\t%s", PosName(entry.GrossPOS()).c_str(), forms.c_str(),
                 WideToUtf8(entry.Translation()).c_str());
    for (int p = 0; p < kUDEntryPostpositionSlots; ++p) {
        if (!entry.Postposition(p).empty()) std::fprintf(out, "\t[%s]", WideToUtf8(entry.Postposition(p)).c_str());
    }
    std::fputc('\n', out);
}

bool SameWithoutCase(const std::u16string& a, const std::u16string& b) {
    return UpperCaseIndexText(a) == UpperCaseIndexText(b);
}

int Create(const std::string& path) {
    UDFile_EX_50 store(path, true);
    store.Flush();
    return 0;
}

int Add(const std::string& path, const std::vector<std::string>& args, std::FILE* err) {
    UDEntryInOSS_EX entry = EntryFromArguments(args);
    entry.Normalize();
    DeriveInflectedTranslation(entry);
    FaultPrinter printer(err);
    if (!entry.Validate(&printer)) {
        if (printer.InflectedRefused()) ExplainInflectedTranslation(err, entry);
        std::fprintf(err, "ejuserdict: %s: the entry is not valid\n", path.c_str());
        return kFailed;
    }
    UDFile_EX_50 store(path, false);
    store.AddEntry(entry);
    return 0;
}

int List(const std::string& path, std::FILE* out) {
    UDFile_EX_50 store(path, false);
    for (auto it = store.Begin(); !it.AtEnd(); it.Advance()) PrintEntry(out, it.Current());
    return 0;
}

int Find(const std::string& path, const std::string& word, std::FILE* out) {
    UDFile_EX_50 store(path, false);
    const auto found = store.FindWord(Utf8ToWide(word));
    for (const auto& entry : found) PrintEntry(out, entry);
    return found.empty() ? kFailed : 0;
}

// The entries whose first form is the word (without case), of one part of
// speech when pos is not 0.
std::vector<UDEntryInOSS_EX> EntriesOf(UDFile_EX_50& store, const std::u16string& word, int pos) {
    std::vector<UDEntryInOSS_EX> entries;
    // The upper-case spelling sorts before every other spelling of the word.
    for (auto it = store.FindInOrder(UpperCaseIndexText(word)); !it.AtEnd(); it.Advance()) {
        const UDEntryInOSS_EX entry = it.Current();
        if (!SameWithoutCase(entry.SourceForm(entry.HeadFormIndex()), word)) break;
        if (pos == 0 || entry.GrossPOS() == pos) entries.push_back(entry);
    }
    return entries;
}

int NoEntry(std::FILE* err, const std::string& path, const std::string& word) {
    std::fprintf(err, "ejuserdict: %s: no entry for \"%s\"\n", path.c_str(), word.c_str());
    return kFailed;
}

int Remove(const std::string& path, const std::vector<std::string>& args, std::FILE* err) {
    if (args.size() != 3 && !(args.size() == 5 && args[3] == "--pos")) throw Usage("remove FILE WORD [--pos POS]");
    const int pos = args.size() == 5 ? PartOfSpeechNamed(args[4]) : 0;
    UDFile_EX_50 store(path, false);
    const auto doomed = EntriesOf(store, Utf8ToWide(args[2]), pos);
    if (doomed.empty()) return NoEntry(err, path, args[2]);
    store.BeginChangeBatch();
    for (const auto& entry : doomed) store.RemoveEntry(entry);
    store.EndChangeBatch();
    return 0;
}

int Update(const std::string& path, const std::vector<std::string>& args, std::FILE* err) {
    if (args.size() != 5 || args[3] != "--translation") throw Usage("update FILE WORD --translation TEXT");
    UDFile_EX_50 store(path, false);
    const auto entries = EntriesOf(store, Utf8ToWide(args[2]), 0);
    if (entries.empty()) return NoEntry(err, path, args[2]);
    store.BeginChangeBatch();
    for (const auto& entry : entries) {
        UDEntryInOSS_EX changed = entry;
        changed.SetTranslation(Utf8ToWide(args[4]));
        store.UpdateEntry(entry, changed);
    }
    store.EndChangeBatch();
    return 0;
}

int Check(const std::string& path, std::FILE* out) {
    UDFile_EX_50 store(path, false);
    std::fprintf(out, "%u entries\n", store.EntryCount());
    for (const auto& skipped : store.SkippedEntries()) {
        static const char* const kReasons[] = {"unreadable", "invalid", "equal to an earlier entry"};
        std::fprintf(out, "entry %u skipped: %s\n", skipped.id, kReasons[skipped.reason]);
        for (const auto& fault : skipped.faults) {
            std::fprintf(out, "  field %d, error %d, index %d\n", fault.field, fault.error, fault.index);
        }
    }
    return store.SkippedEntries().empty() ? 0 : kFailed;
}

const char* DescribeFailure(const std::exception& e) {
    if (dynamic_cast<const MultiStreamFile::FileNotFoundException*>(&e)) return "no such file";
    if (dynamic_cast<const MultiStreamFile::FileAlreadyExistsException*>(&e)) return "the file exists";
    if (dynamic_cast<const NonUniqueEntry*>(&e)) return "an equal entry is in the file";
    if (dynamic_cast<const InvalidEntry*>(&e)) return "the entry is not valid";
    if (dynamic_cast<const EntryNotInFile*>(&e)) return "the entry is not in the file";
    if (dynamic_cast<const WrongFileVersion*>(&e)) return "another version of the format";
    if (dynamic_cast<const WrongLanguagePair*>(&e)) return "another language pair";
    if (dynamic_cast<const CorruptUDFile*>(&e) || dynamic_cast<const CorruptFile*>(&e) ||
        dynamic_cast<const UDEntryBadFormatException*>(&e)) {
        return "not a user dictionary file, or damaged";
    }
    if (dynamic_cast<const FileAccessDenied*>(&e)) return "the file cannot be written";
    return e.what();
}

}  // namespace

int RunUserDictCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() < 2) {
        std::fputs(kUserDictUsage, err);
        return kUsage;
    }
    const std::string& command = args[0];
    const std::string& path = args[1];
    try {
        if (command == "create" && args.size() == 2) return Create(path);
        if (command == "add") return Add(path, args, err);
        if (command == "list" && args.size() == 2) return List(path, out);
        if (command == "find" && args.size() == 3) return Find(path, args[2], out);
        if (command == "remove") return Remove(path, args, err);
        if (command == "update") return Update(path, args, err);
        if (command == "check" && args.size() == 2) return Check(path, out);
        if (command == "export") return ExportUserEntries(path, {args.begin() + 2, args.end()}, out, err);
        if (command == "import" && args.size() == 3) return ImportUserEntries(path, args[2], err);
        throw Usage("unknown command or wrong number of arguments: " + command);
    } catch (const Usage& e) {
        std::fprintf(err, "ejuserdict: %s\n%s", e.what(), kUserDictUsage);
        return kUsage;
    } catch (const std::exception& e) {
        std::fprintf(err, "ejuserdict: %s: %s\n", path.c_str(), DescribeFailure(e));
        return kFailed;
    }
}

}  // namespace pennaro::tools
