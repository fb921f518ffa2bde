// Any text through the three archive lookups of a fixed archive, at
// similarity thresholds 0 and 60: no crash, and every reported span inside
// the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ArchiveFixture.h"
#include "engine/ej/archive/TBEDictionary.h"

namespace {

// Built on the first call and then kept for the whole process, never deleted, so all later inputs
// search the same open dictionary and only the first one pays for building the file.
pennaro::TBEDictionary& FixtureArchive() {
    static pennaro::TBEDictionary* dictionary = [] {
        std::vector<pennaro::testing::FixtureSentence> sentences = pennaro::testing::NumberedSentences(300);
        for (const char* source : {"The price is 5 dollars.", "\"Hello.\"", "It is Monday.", "Hello.",
                                   "We sell cheap tea today", "\x8d\xa1\x93\xfa"}) {
            pennaro::testing::FixtureSentence sentence;
            sentence.source = source;
            sentence.translations[0] = "\x96\xf3 5";
            sentences.push_back(sentence);
        }
        const std::string bytes = pennaro::testing::BuildArchiveFixture(sentences).bytes;
        const char* folder = std::getenv("TMPDIR");
        // mkstemp fills in the XXXXXX in place, so the path must be a writable string and holds
        // the real name only after that call.
        std::string path = std::string(folder && *folder ? folder : "/tmp") + "/archive_lookup_fuzz_XXXXXX";
        const int fd = mkstemp(path.data());
        // A short write aborts just like a failed mkstemp: otherwise the fuzzing would go on over
        // a truncated archive.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        close(fd);
        auto* opened = new pennaro::TBEDictionary(nullptr, nullptr, 0);
        opened->Open(path, false, 0);
        // Open and locked: the file's name is no longer needed.
        unlink(path.c_str());
        unlink(pennaro::TBE_File::LockFilePath(path).c_str());
        return opened;
    }();
    return *dictionary;
}

// An end equal to the length is allowed, so a span may reach the end of the text, and an empty
// span passes. The checks on start come first: they make end non-negative before it is cast to
// size_t.
void CheckSpans(const pennaro::MemoryLookupContext& context, size_t length) {
    for (const auto& spans : context.Spans())
        for (const auto& span : spans)
            if (span.start < 0 || span.start > span.end || static_cast<size_t>(span.end) > length) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // archive texts end at NUL
    pennaro::TBEDictionary& dictionary = FixtureArchive();
    for (bool variants : {false, true}) {
        // Each lookup gets a fresh context, so the spans checked below come from that lookup
        // alone.
        pennaro::MemoryLookupContext context;
        pennaro::TBEMatch match;
        dictionary.Lookup(text, match, 23, variants, context);
        CheckSpans(context, text.size());
    }
    {
        pennaro::MemoryLookupContext context;
        pennaro::TBEMatch match;
        dictionary.LookupNormalized(text, match, 22, context);
        CheckSpans(context, text.size());
    }
    for (uint32_t threshold : {0u, 60u}) {
        pennaro::MemoryLookupContext context;
        pennaro::MemoryMatchArray matches;
        pennaro::IntArray tried;
        const bool found = dictionary.LookupWithSimilar(text, matches, tried, threshold, 23, context);
        // The result must agree with the list: true with no matches, or false with some, aborts.
        if (found == matches.Empty()) std::abort();
        // A match must name the dictionary that was searched as its archive.
        for (const auto& match : matches)
            if (match.Archive() != &dictionary) std::abort();
        CheckSpans(context, text.size());
    }
    return 0;
}
