/*
 * Checks the compiler by round trip and by refusal. In the round trips, lexicon text is parsed,
 * compiled, written to a file and read back through the dictionary reader, so a layout that the
 * two sides see differently shows up as a wrong lookup or field. The refusals come from a table of
 * small lexicons that break a limit, each with the line and message expected. Further tests
 * compare file sizes to prove that content is shared, and cover the largest values that must still
 * be accepted.
 */
#include "tools/ejdictc/DictionaryCompiler.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/lexsource/LexiconSourceText.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

constexpr auto k40 = CompiledFormatVersion::k40;
constexpr auto k50 = CompiledFormatVersion::k50;

// The counter gives each dictionary its own file, so a test can open a second one without
// overwriting the first. The descriptor is handed to the reader and is not closed here.
Dictionary_EX OpenBytes(const std::string& bytes) {
    static int serial = 0;
    const std::string path = testing::TestHome() + "/compiled-" + std::to_string(serial++) + ".sdej";
    testing::WriteTestFile(path, bytes);
    return ReadCompiledDictionary(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

Dictionary_EX Compile(const std::string& text, CompiledFormatVersion version = k50) {
    return OpenBytes(CompileLexicon(ParseLexiconSource(text), version));
}

// Takes the iterator by value, so the caller's own position does not move.
std::vector<std::string> Headwords(ForwardIterator<Entry_EX> entries) {
    std::vector<std::string> headwords;
    for (; !entries.AtEnd(); entries.Advance()) headwords.push_back(entries.Current().GetHeadword());
    return headwords;
}

TEST(DictionaryCompilerTest, KeysAndEntriesInHeadwordOrder) {
    // Both formats run the same checks, as sorting and keys do not depend on the version.
    for (auto version : {k40, k50}) {
        const Dictionary_EX dictionary =
            Compile("entry abd\nfinepos N\nentry abc\nfinepos N\nentry ABC\nfinepos N\n", version);
        std::vector<std::string> all;
        for (auto it = dictionary.Begin(); !it.AtEnd(); it.Advance()) all.push_back(it.Current().GetHeadword());
        // "abc" and "ABC" compare equal and keep the order written.
        EXPECT_EQ(all, (std::vector<std::string>{"abc", "ABC", "abd"}));
        // The prefix matches all three entries regardless of case, while the full key leaves out
        // "abd".
        EXPECT_EQ(Headwords(dictionary.LookupByPrefix("ab")), (std::vector<std::string>{"abc", "ABC", "abd"}));
        EXPECT_EQ(Headwords(dictionary.Lookup("aBc")), (std::vector<std::string>{"abc", "ABC"}));
    }
}

// A lookup through an extra key yields the entry's headword, not the key that matched. "colours"
// also finds the key written as "COLOURS".
TEST(DictionaryCompilerTest, ExtraKeysLeadToTheirEntry) {
    const Dictionary_EX dictionary = Compile("entry colour\nkey color\nkey COLOURS\nfinepos N\n");
    EXPECT_EQ(Headwords(dictionary.Lookup("color")), (std::vector<std::string>{"colour"}));
    EXPECT_EQ(Headwords(dictionary.Lookup("colours")), (std::vector<std::string>{"colour"}));
    EXPECT_EQ(Headwords(dictionary.Lookup("colour")), (std::vector<std::string>{"colour"}));
}

// The second lexicon repeats the first entry under another headword, so its feature block,
// translation, note, domain set and slot block should add nothing. Comparing sizes shows this
// without knowing where the blocks lie.
TEST(DictionaryCompilerTest, IdenticalItemsAreStoredOnce) {
    const std::string one =
        "entry a\nfinepos N\nfeature1 same features\nparaphrase the same long translation text\n"
        "note the same long note text\ndomains 1 2 3\ncategory SUBJ human\n";
    std::string two = one;
    two += "entry b\nfinepos N\nfeature1 same features\nparaphrase the same long translation text\n"
           "note the same long note text\ndomains 1 2 3\ncategory SUBJ human\n";
    const std::string a = CompileLexicon(ParseLexiconSource(one), k50);
    const std::string b = CompileLexicon(ParseLexiconSource(two), k50);
    // The second entry adds only its records, arrays, headword and keys.
    const std::size_t records = 8 + 4 + 28 + 4 + 28;
    // The key arrays grow by four bytes each, and the new headword takes two with its NUL.
    // Together with the 72 bytes of records and their arrays, the growth is 86 bytes.
    const std::size_t indexes = 4 /* entry list */ + 8 /* key arrays */ + 2 /* "b" */;
    EXPECT_EQ(b.size() - a.size(), records + indexes);
}

TEST(DictionaryCompilerTest, FourZeroFeatureForms) {
    struct Case {
        std::vector<std::string> strings;
        std::vector<std::string> expected;  // as read back
    };
    const std::string s24(24, 's'), s25(25, 't');
    // The first two cases take the short form, the second with strings of exactly 24 bytes. The
    // others take the long form: three underscores are not enough, a 25-byte string does not fit
    // the short fields, and the last has no underscores at all.
    const Case cases[] = {
        {{"v3", "up", "____"}, {"v3", "up", "____"}},
        {{s24, s24, "____" + std::string(20, 'x')}, {s24, s24, "____" + std::string(20, 'x')}},
        {{"v3", "up", "___"}, {"v3", "up", "___"}},
        {{s25, "", "____"}, {s25, "", "____"}},
        {{"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        std::string text = "entry w\nfinepos N\n";
        // An empty string is left out of the source and must read back as empty.
        for (int i = 0; i < 3; ++i)
            if (!c.strings[i].empty()) text += "feature" + std::to_string(i + 1) + " " + c.strings[i] + "\n";
        const FeatureStrings read = Compile(text, k40).Lookup("w").Current().GetFinePOSes().Current().GetFeatureStrings();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(read.Field(i), c.expected[i]) << text;
    }
}

// One lexicon that must be refused. The line counts from 1 within text, and message needs to be
// just a part of the error.
struct Limit {
    const char* name;
    CompiledFormatVersion version;
    std::string text;
    int line;
    const char* message;
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const Limit& c, std::ostream* os) { *os << c.name; }

class DictionaryCompilerLimitTest : public ::testing::TestWithParam<Limit> {};

TEST_P(DictionaryCompilerLimitTest, IsRefusedNamingItsLine) {
    try {
        CompileLexicon(ParseLexiconSource(GetParam().text), GetParam().version);
        // Reached when nothing was thrown. FAIL records the failure and returns, so it does not
        // end up in the handler below.
        FAIL() << "compiled";
    } catch (const LexiconSourceError& e) {
        EXPECT_EQ(e.Line(), GetParam().line) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

std::string Repeat(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// Gives each paraphrase its own serial from 0 up, since two without one would both have 0 and be
// refused for that instead. Each takes two source lines, which the expected line numbers depend
// on.
std::string Paraphrases(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "paraphrase p\nserial " + std::to_string(i) + "\n";
    return text;
}

// Repeats domain 1 on a single line; the list may hold the same domain more than once, so its
// length can be tested apart from the domain range.
std::string Counts(int count) {
    std::string text = "counts";
    for (int i = 0; i < count; ++i) text += " 1:1";
    return text + "\n";
}

const Limit kLimits[] = {
    {"DictionaryId", k50, "dictionary-id 65536\n", 1, "the dictionary id 65536 is outside 0 to 65535"},
    {"DictionaryDomain50", k50, "dictionary-domains 81\n", 1, "domain 81 is outside 1 to 80"},
    {"DictionaryDomain40", k40, "dictionary-domains 59\n", 1, "domain 59 is outside 1 to 58"},
    {"FinePOSCount50", k50, "entry a\n" + Repeat("finepos N\n", 1024), 1025,
     "at most 1023 fine parts of speech"},
    {"FinePOSCount40", k40, "entry a\n" + Repeat("finepos N\n", 255), 256,
     "at most 254 fine parts of speech"},
    {"Paraphrases", k50, "entry a\nfinepos N\n" + Paraphrases(64), 3 + 2 * 63,
     "at most 63 paraphrases"},
    {"POSCode", k50, "entry a\nfinepos #32768\n", 2, "the part-of-speech code 32768 is outside 0 to 32767"},
    {"Variant", k50, "entry a\nfinepos N\nvariant 8\n", 2, "the variant code 8 is outside 0 to 7"},
    {"FinePOSWeight", k50, "entry a\nfinepos N\nweight 32768\n", 2, "the weight"},
    {"TargetPOS", k50, "entry a\nfinepos N\nparaphrase p\ntarget-pos #512\n", 3,
     "the target part-of-speech code 512 is outside 0 to 511"},
    {"ParaphraseCode", k50, "entry a\nfinepos N\nparaphrase p\ncode 4\n", 3,
     "the paraphrase code 4 is outside 0 to 3"},
    {"ParaphraseWeight", k50, "entry a\nfinepos N\nparaphrase p\nweight -32769\n", 3, "the weight"},
    {"Serial", k50, "entry a\nfinepos N\nparaphrase p\nserial 4294967296\n", 3, "the serial"},
    {"SameSerial", k50, "entry a\nfinepos N\nparaphrase p\nserial 5\nparaphrase q\nserial 5\n", 5,
     "has the serial 5"},
    {"SameSerialUnset", k50, "entry a\nfinepos N\nparaphrase p\nparaphrase q\n", 4, "has the serial 0"},
    {"CountItems", k50, "entry a\nfinepos N\n" + Counts(256), 2, "at most 255 domain counts"},
    {"CountDomain", k40, "entry a\nfinepos N\ncounts 59:1\n", 2, "domain 59 is outside 1 to 58"},
    {"CountValue", k50, "entry a\nfinepos N\ncounts 5:65536\n", 2, "the domain count 65536"},
    {"ParaphraseDomain50", k50, "entry a\nfinepos N\nparaphrase p\ndomains 0\n", 3,
     "domain 0 is outside 1 to 80"},
    {"ParaphraseDomain40", k40, "entry a\nfinepos N\nparaphrase p\ndomains 58 59\n", 3,
     "domain 59 is outside 1 to 58"},
    {"Feature50", k50, "entry a\nfinepos N\nfeature2 " + std::string(101, 'f') + "\n", 2,
     "at most 100 bytes"},
    {"Feature40", k40, "entry a\nfinepos N\nfeature3 " + std::string(49, 'f') + "\n", 2,
     "at most 48 bytes"},
    {"FeatureLongFormAmbiguous", k40,
     "entry a\nfinepos N\nfeature1 " + std::string(30, 'f') + "\nfeature2 x____y\n", 2,
     "would read as the short form"},
    {"BeginAndEnd40", k40, "entry a\nfinepos N\ncannot-begin-and-end\n", 2,
     "4.0 has no cannot-begin-and-end mark"},
    {"IdiomGroup", k50, "idiom 8 0 .\n", 1, "the idiom group 8 is outside 0 to 7"},
    {"IdiomValueOutside", k50, "idiom 0 4 a.m.\n", 1, "the idiom value"},
    {"IdiomValueNotPunctuation", k50, "idiom 1 1 a.m.\n", 1, "the group's punctuation \"?\""},
};

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(All, DictionaryCompilerLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryCompilerTest, FileBeyondTheOffsetRangeIsRefused) {
    // 34 translations of a million bytes each pass the 32 MiB a compiled file
    // can address; the 34th is refused.
    std::string text;
    // The number at the end of each translation keeps the texts different; identical ones would be
    // pooled into a single copy and the file would stay small. Thirty-three of them take about
    // 33.0 million bytes and still fit under 33554432, but one more does not.
    for (int e = 0; e < 34; ++e) {
        char name[8];
        std::snprintf(name, sizeof name, "w%02d", e);
        text += std::string("entry ") + name + "\nfinepos N\nparaphrase " + std::string(1000000, 'x') + name + "\n";
    }
    try {
        CompileLexicon(ParseLexiconSource(text), k50);
        FAIL() << "compiled";
    } catch (const LexiconSourceError& e) {
        EXPECT_EQ(e.Line(), 3 * 33 + 3);
        EXPECT_NE(std::string(e.what()).find("outgrows the 33554432 bytes"), std::string::npos) << e.what();
    }
}

TEST(DictionaryCompilerTest, LimitsThemselvesAreAccepted) {
    // Puts the limits into one lexicon: 1022 plain fine parts of speech and one loaded with
    // extreme values make 1023, and 62 numbered paraphrases and a last one make 63. The last
    // serial, 4294967295, does not clash with 0 to 61. The slot name has 11 bytes, the most its
    // field takes, and the idiom's value 2 is the offset of "]" in "[x]".
    std::string text = "dictionary-id 65535\ndictionary-domains 1 80\nentry a\n" + Repeat("finepos N\n", 1022) +
                       "finepos #32767\nvariant 7\nweight -32768\n" + Counts(255) + Paraphrases(62) +
                       "paraphrase p\nserial 4294967295\ntarget-pos #511\ncode 3\nweight 32767\ndomains 80\n"
                       "slot1-name elevenbytes\nfeature1 " + std::string(100, 'f') + "\n"
                       "idiom 7 2 [x]\n";
    const Dictionary_EX dictionary = Compile(text);
    int count = 0;
    FinePOS_EX last;
    // The loop leaves the final fine part of speech in last, which is the one that carries the
    // extreme values.
    for (auto it = dictionary.Lookup("a").Current().GetFinePOSes(); !it.AtEnd(); it.Advance()) {
        last = it.Current();
        ++count;
    }
    EXPECT_EQ(count, 1023);
    EXPECT_EQ(last.GetPOS(), 32767);
    EXPECT_EQ(last.GetDomainCountsSize(), 255);
    EXPECT_EQ(std::string(last.GetFeatureStrings().Field(0)).size(), 100u);
    int paraphrases = 0;
    for (auto it = last.GetParaphrases(); !it.AtEnd(); it.Advance()) ++paraphrases;
    EXPECT_EQ(paraphrases, 63);
    // The cast compares the 16 stored bits, so the check holds even if the getter returns them as
    // a signed number.
    EXPECT_EQ(static_cast<std::uint16_t>(dictionary.GetDictionaryId()), 65535);
}

}  // namespace
}  // namespace pennaro
