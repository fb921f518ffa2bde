/*
 * Carries out one archive command per call. RunEjMemory checks the command name, the operand count
 * and any threshold or mode before a file is opened, so a usage error leaves the archive
 * untouched. Operand texts go through ToArchiveText on the way in, and records go through
 * PrintMatch on the way out. The command functions report trouble by throwing, and RunEjMemory
 * turns the exception into one message and status 1. Where an archive is given a ToolHelper, the
 * helper is declared first, so it is destroyed after the archive that points to it.
 */
#include "tools/ejmemory/MemoryTool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/SimilarSentence.h"
#include "engine/ej/archive/TBEDictionary.h"
#include "engine/ej/archive/TBE_File.h"
#include "platform/text/StrictUtf8.h"
#include "platform/text/TextConversions.h"
#include "tools/common/ToolUsage.h"

namespace pennaro::tools {

const char kEjMemoryUsage[] =
    "usage: ejmemory COMMAND FILE [TEXT...]\n"
    "Translation-memory archives (texts in UTF-8):\n"
    "  create FILE                                  make a new, empty archive\n"
    "  add FILE ENGLISH JAPANESE [JAPANESE2 [JAPANESE3]]\n"
    "                                               store a sentence (replacing its translations)\n"
    "  find FILE ENGLISH                            print a stored sentence\n"
    "  list FILE                                    print every sentence in key order\n"
    "  remove FILE ENGLISH                          remove a stored sentence\n"
    "  check FILE                                   check the archive without changing it\n"
    "  repair FILE                                  rebuild the index from the records\n"
    "  similar FILE ENGLISH [THRESHOLD]             print the stored sentences similar to ENGLISH\n"
    "                                               (THRESHOLD 0-100 percent, default 60), each\n"
    "                                               after its score and a tab\n"
    "  convert FILE [--mode N]                      convert to the current format and rebuild:\n"
    "                                               mode 0 (default) first writes the backup\n"
    "                                               FILE-without-its-last-4-characters + 35.tma;\n"
    "                                               mode 1 refuses an archive older than version 4;\n"
    "                                               mode 2 rebuilds without a backup\n"
    "Sentences print as ENGLISH and its translations, separated by tabs.\n";

namespace {

// A failure to report: the message goes after "ejmemory: FILE: ".
struct ToolFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Converts there and back and compares, so a text that would be stored altered is refused. With
// "a", NUL, "b" the converter sees only "a", because c_str() ends at the NUL, and the comparison
// fails.
std::string ToArchiveText(const std::string& utf8) {
    std::u16string wide;
    if (!DecodeUtf8(utf8, wide)) throw ToolFailure("\"" + utf8 + "\" is not UTF-8");
    const std::string narrow = ConvertWideToCp932String(wide.c_str());
    if (wide.find(u'\0') != std::u16string::npos || ConvertCp932ToWideString(narrow.c_str()) != wide)
        throw ToolFailure("\"" + utf8 + "\" cannot be written in code page 932");
    return narrow;
}

std::string ToUtf8(const std::string& cp932) {
    std::string utf8;
    EncodeUtf8(ConvertCp932ToWideString(cp932.c_str()), utf8);
    return utf8;
}

void PrintMatch(std::FILE* out, const TBEMatch& match) {
    std::string line = ToUtf8(match.SourceText());
    // Adds a tab for all three translations and then trims the tabs at the end. With only the
    // first set, the line is ENGLISH, tab, first; with the first and third set, the empty second
    // keeps its tab and the third stays in its column.
    for (int n = 1; n <= 3; ++n) line += "\t" + ToUtf8(match.Translation(n));
    while (line.size() > 0 && line.back() == '\t') line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
}

// Repairs that would give up damaged records are refused, except by repair.
class ToolHelper : public TBEFile_Helper {
public:
    explicit ToolHelper(bool salvage) : salvage_(salvage) {}
    // Answers without asking the user: 1 when built for salvage, as Repair does, and 0 for the
    // other commands. Both texts are kept for Repair's report.
    int ConfirmSalvage(int, const std::string& indexed, const std::string& expected, int, int) override {
        asked_ = true;
        indexed_ = indexed;
        expected_ = expected;
        return salvage_ ? 1 : 0;
    }
    void ArchiveNeedsRepair(TBE_File*, const std::string&, int) override { told_ = true; }
    bool Told() const { return told_; }
    bool Asked() const { return asked_; }
    const std::string& Indexed() const { return indexed_; }
    const std::string& Expected() const { return expected_; }

private:
    bool salvage_;
    bool told_ = false;
    bool asked_ = false;
    std::string indexed_, expected_;
};

void OpenArchive(TBE_File& archive, const std::string& path, bool writable) {
    // Tested before Open, so that a missing file is reported in the system's own words.
    if (access(path.c_str(), F_OK) != 0) throw ToolFailure(std::strerror(errno));
    archive.Open(path, writable, 0);
    // A writable Open can return with an archive that is not writable, so this is settled before a
    // command tries to change anything. Read-only callers pass without the test.
    if (writable && !archive.IsWritable())
        throw ToolFailure("the archive needs repair and is in use elsewhere, or has an older format");
}

// Calls `each` for every record in key order; answers the count.
size_t WalkInOrder(TBE_File& archive, const std::function<void(const TBEMatch&)>& each) {
    TBEMatch match;
    // The probe only gives the walk a starting place, so whether it was found does not matter. A
    // zero ForwardNode is taken as an empty archive and must be caught here, because the loop
    // below calls `each` before it tests anything.
    std::string probe = "\x01";
    archive.FindExact(probe, match, true);
    if (match.ForwardNode() == 0) return 0;
    // Steps back to the first record; the forward loop relies on `match` still standing there when
    // PreviousInOrder answers false. With records A, B, C and a start at B, this moves to A, and
    // the loop then visits A, B, C and answers 3.
    while (archive.PreviousInOrder(match)) {
    }
    size_t count = 0;
    do {
        each(match);
        ++count;
    } while (archive.NextInOrder(match));
    return count;
}

// Throws when the sentence is missing, so callers use the result without a test; `remove` hands it
// on to Remove on the same archive.
TBEMatch FindStored(TBE_File& archive, const std::string& english) {
    std::string key = ToArchiveText(english);
    TBEMatch match;
    if (!archive.FindExact(key, match, true)) throw ToolFailure("\"" + english + "\" is not stored");
    return match;
}

int Create(const std::string& path) {
    // O_EXCL makes an existing file an error instead of overwriting it. The descriptor only serves
    // to claim the name, since the archive opens the path itself.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw ToolFailure(std::strerror(errno));
    ::close(fd);
    // This is reached only if the file was made just above, so the unlink on failure cannot delete
    // an archive that was there before.
    try {
        TBE_File archive;
        archive.Open(path, true, 0);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    return 0;
}

int Add(const std::string& path, const std::vector<std::string>& texts) {
    TBEMatch match;
    match.SetSourceText(ToArchiveText(texts[0]));
    // The English sentence is texts[0], so the index is also the translation number: two to four
    // texts arrive, giving n from 1 to 3. Converting before the archive is opened lets an
    // unwritable text fail without touching the file.
    for (size_t n = 1; n < texts.size(); ++n) match.SetTranslation(static_cast<int>(n), ToArchiveText(texts[n]));
    ToolHelper helper(false);
    TBE_File archive(nullptr, &helper);
    OpenArchive(archive, path, true);
    std::string key = match.SourceText();
    if (!archive.Add(key, match))
        throw ToolFailure("nothing to store: the sentence or every translation is empty, or the record is too long");
    archive.Close();
    return 0;
}

int Check(const std::string& path, std::FILE* out) {
    ToolHelper helper(false);
    TBE_File archive(nullptr, &helper);
    OpenArchive(archive, path, false);
    if (archive.NeedsRepair()) throw ToolFailure("the archive needs repair");
    // The count comes from visiting the records in key order, not from a stored total.
    const size_t count = WalkInOrder(archive, [](const TBEMatch&) {});
    std::fprintf(out, "%s: sound, %zu sentences\n", path.c_str(), count);
    return 0;
}

int Repair(const std::string& path, std::FILE* out) {
    ToolHelper helper(true);
    TBE_File archive(nullptr, &helper);
    OpenArchive(archive, path, true);
    if (!archive.RebuildIndex()) throw ToolFailure("the archive could not be rebuilt");
    size_t count = 0;
    count = WalkInOrder(archive, [](const TBEMatch&) {});
    // Read after both the opening and the rebuild, so a salvage question raised in either one is
    // reported.
    if (helper.Asked())
        std::fprintf(out, "%s: damaged records given up; %s of %s sentences kept\n", path.c_str(),
                     helper.Indexed().c_str(), helper.Expected().c_str());
    std::fprintf(out, "%s: rebuilt, %zu sentences\n", path.c_str(), count);
    return 0;
}

// A whole decimal number from `low` to `high`; none otherwise.
std::optional<int> NumberIn(const std::string& text, int low, int high) {
    // The limit of three digits also keeps stoi from overflowing. Signs and spaces are refused,
    // while leading zeros pass: "060" gives 60, and "101" gets this far but fails a range of 0 to
    // 100.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

int Similar(const std::string& path, const std::string& english, int threshold, std::FILE* out) {
    const std::string sentence = ToArchiveText(english);
    ToolHelper helper(false);
    TBEDictionary dictionary(nullptr, &helper, 0);
    if (access(path.c_str(), F_OK) != 0) throw ToolFailure(std::strerror(errno));
    dictionary.Open(path, false, 0);
    MemoryLookupContext context;
    MemoryMatchArray matches;
    IntArray tried;
    dictionary.LookupWithSimilar(sentence, matches, tried, static_cast<uint32_t>(threshold), 23, context);
    // The sentence and each stored source are normalised in the same way before they are compared;
    // the lookup above gets the sentence as converted, and the printed record keeps its stored
    // text.
    std::string key = sentence;
    NormalizeMemoryKeyText(key, true);
    for (const TBEMatch& match : matches) {
        std::string source = match.SourceText();
        NormalizeMemoryKeyText(source, true);
        const auto similarity = CompareSentences(key, source, 0);
        // The score is worked out afresh for printing, and shows as 0 when the comparison gives no
        // result.
        std::fprintf(out, "%d\t", similarity ? similarity->score : 0);
        PrintMatch(out, match);
    }
    return 0;
}

int Convert(const std::string& path, int mode, std::FILE* out) {
    ToolHelper helper(false);
    TBE_File archive(nullptr, &helper);
    if (access(path.c_str(), F_OK) != 0) throw ToolFailure(std::strerror(errno));
    // Opened directly because OpenArchive would turn away an archive that is not writable for its
    // older format, which is the very case to convert.
    archive.Open(path, true, 0);
    // Taken before Convert, which may change the version that the backup message depends on.
    const bool older = archive.FormatVersion() < 4;
    if (!archive.Convert(mode)) throw ToolFailure("the archive could not be converted: its records are damaged");
    const size_t count = WalkInOrder(archive, [](const TBEMatch&) {});
    if (older && mode != 2) std::fprintf(out, "%s: backup written to %s\n", path.c_str(), TBE_File::BackupPathOf(path).c_str());
    std::fprintf(out, "%s: converted, %zu sentences\n", path.c_str(), count);
    return 0;
}

}  // namespace

int RunEjMemory(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    // The least and greatest number of operands for each command, counting FILE: `add` takes FILE,
    // ENGLISH and one to three translations, hence 3 to 5. A new command needs a row here as well
    // as a branch below.
    static const std::map<std::string, std::pair<size_t, size_t>> kOperands = {
        {"create", {1, 1}}, {"add", {3, 5}},   {"find", {2, 2}},  {"list", {1, 1}},
        {"remove", {2, 2}}, {"check", {1, 1}}, {"repair", {1, 1}}, {"similar", {2, 3}},
        {"convert", {1, 3}},
    };
    if (arguments.empty()) return UsageError(kEjMemoryUsage);
    const auto command = kOperands.find(arguments[0]);
    if (command == kOperands.end()) {
        std::fprintf(err, "ejmemory: unknown command \"%s\"\n", arguments[0].c_str());
        return UsageError(kEjMemoryUsage);
    }
    const size_t operands = arguments.size() - 1;
    if (operands < command->second.first || operands > command->second.second) return UsageError(kEjMemoryUsage);
    const std::string& name = arguments[0];
    const std::string& path = arguments[1];
    // Every command needs at least FILE, so `arguments` has two or more elements here and begin()
    // + 2 is in range; for `list FILE` the result is empty.
    const std::vector<std::string> texts(arguments.begin() + 2, arguments.end());
    // Holds the threshold for `similar` and the mode for `convert`; the other commands ignore it.
    int number = name == "similar" ? MemoryLookupContext::kDefaultSimilarityThreshold : 0;
    if (name == "similar" && texts.size() == 2) {
        const auto threshold = NumberIn(texts[1], 0, 100);
        if (!threshold) return UsageError(kEjMemoryUsage);
        number = *threshold;
    }
    if (name == "convert" && !texts.empty()) {
        // The operand count alone would let `convert FILE --mode` through, so both the option and
        // its number are required here.
        const auto mode = texts.size() == 2 && texts[0] == "--mode" ? NumberIn(texts[1], 0, 2) : std::nullopt;
        if (!mode) return UsageError(kEjMemoryUsage);
        number = *mode;
    }
    try {
        if (name == "create") return Create(path);
        if (name == "similar") return Similar(path, texts[0], number, out);
        if (name == "convert") return Convert(path, number, out);
        if (name == "add") return Add(path, texts);
        if (name == "check") return Check(path, out);
        if (name == "repair") return Repair(path, out);
        ToolHelper helper(false);
        TBE_File archive(nullptr, &helper);
        // Only find, list and remove get this far, and of these only remove needs to write.
        OpenArchive(archive, path, name == "remove");
        if (name == "find") {
            PrintMatch(out, FindStored(archive, texts[0]));
        } else if (name == "list") {
            WalkInOrder(archive, [out](const TBEMatch& match) { PrintMatch(out, match); });
        } else {
            // The last branch is remove, since the other names in kOperands have been handled
            // above.
            TBEMatch match = FindStored(archive, texts[0]);
            archive.Remove(match);
        }
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(err, "ejmemory: %s: %s\n", path.c_str(), failure.what());
        return 1;
    }
}

}  // namespace pennaro::tools
