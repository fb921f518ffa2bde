// A lexicon compiled and read back equals the same text loaded into the
// in-memory dictionary; a dump of a compiled file compiles to the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexsource/LexiconSourceLoader.h"
#include "engine/ej/lexsource/LexiconSourceText.h"
#include "engine/ej/strings/NarrowStringHelpers.h"
#include "platform/testsupport/TestHome.h"
#include "tools/ejdictc/DictionaryCompiler.h"
#include "tools/ejdictdump/DictionaryDump.h"

namespace pennaro {

// Test names and ctest lines show the format version, not its bytes.
void PrintTo(CompiledFormatVersion version, std::ostream* os) {
    *os << (version == CompiledFormatVersion::k40 ? "4.0" : "5.0");
}

namespace {

constexpr auto k40 = CompiledFormatVersion::k40;
constexpr auto k50 = CompiledFormatVersion::k50;

// Equal headwords, extra keys, groups across entries (members in and out of
// order of writing), every paraphrase field, double-byte text. Written in
// code page 932.
const char kLexicon[] =
    "dictionary-id 21\n"
    "dictionary-domains 1 7 58\n"
    "form The\n"
    "form OF\n"
    "form about\n"
    "idiom 0 1 a.m.\n"
    "idiom 0 3 e.g.\n"
    "idiom 5 4 rock'n'roll\n"
    "idiom 7 4 [sic]\n"
    "\n"
    "entry runs\n"
    "  finepos VI01\n"
    "  leader run-v\n"
    "  feature1 s\n"
    "  marks B1\n"
    "entry run\n"
    "key running\n"
    "key Run\n"
    "  finepos N\n"
    "  weight 300\n"
    "  counts 4:9 58:2\n"
    "    paraphrase \x91\x96\x82\xE8\n"
    "    target-pos N\n"
    "    serial 1\n"
    "    weight -200\n"
    "    domains 4 58\n"
    "    paraphrase ran\n"
    "    serial 2\n"
    "    code 3\n"
    "    mark\n"
    // An NEC-selected IBM row and an NEC row character (both have other
    // code page 932 forms) and backslashes.
    "    paraphrase \xED\x40\x87\x90\\\n"
    "    serial 3\n"
    "    note C:\\dir\\\n"
    "  finepos VI01\n"
    "  label run-v\n"
    "  variant 5\n"
    "  marks A0 A1 B0\n"
    "  cannot-begin\n"
    "  feature1 v3\n"
    "  feature2 out\n"
    "  feature3 ____\n"
    "    paraphrase hashiru\n"
    "    target-pos VCr\n"
    "    serial 7\n"
    "    note ga\n"
    "    category SUBJ human animal\n"
    "    paraphrase nigeru\n"
    "    serial -1\n"
    "    slot2 4 -animal #600\n"
    "    slot2-name !x\n"
    "    slot2-name y\n"
    "entry ran\n"
    "  finepos VI01\n"
    "  leader run-v\n"
    "  cannot-end\n"
    "entry RUN\n"
    "  finepos N\n"
    "  weight -1\n"
    "entry May\n"
    "  finepos N\n"
    "  cannot-begin\n"
    "entry a.m.\n"
    "  finepos ADV\n"
    "entry U.S.A.\n"
    "  finepos N\n";

// ReadCompiledDictionary takes a descriptor, so the bytes go through a file. The counter gives
// each call its own name, round-0.sdej, round-1.sdej and so on, so no dictionary overwrites the
// file of another opened in the same process.
Dictionary_EX OpenBytes(const std::string& bytes) {
    static int serial = 0;
    const std::string path = testing::TestHome() + "/round-" + std::to_string(serial++) + ".sdej";
    testing::WriteTestFile(path, bytes);
    return ReadCompiledDictionary(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// Keeps the order of the entry's own walk; an index into this list is the position that Where
// prints.
std::vector<FinePOS_EX> FinePOSes(const Entry_EX& entry) {
    std::vector<FinePOS_EX> all;
    for (auto it = entry.GetFinePOSes(); !it.AtEnd(); it.Advance()) all.push_back(it.Current());
    return all;
}

std::vector<Paraphrase_EX> Paraphrases(const FinePOS_EX& fp) {
    std::vector<Paraphrase_EX> all;
    for (auto it = fp.GetParaphrases(); !it.AtEnd(); it.Advance()) all.push_back(it.Current());
    return all;
}

// Where a fine part of speech is: its entry's headword and its position.
std::string Where(const FinePOS_EX& fp) {
    // The place is given as text so that it can be compared between two dictionaries: "run#1" is
    // the second fine part of speech of run. Headwords must differ in spelling for this to be
    // unambiguous, as they do in kLexicon, where run and RUN are separate entries.
    const std::vector<FinePOS_EX> all = FinePOSes(fp.GetEntry());
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].IsSame(fp)) return fp.GetEntry().GetHeadword() + "#" + std::to_string(i);
    return "?";
}

// Lists the members in the order the group is walked, so comparing two lists checks the order as
// well as the membership.
std::vector<std::string> Group(const FinePOS_EX& fp) {
    std::vector<std::string> members;
    for (auto it = fp.GetCFGroup(); !it.AtEnd(); it.Advance()) members.push_back(Where(it.Current()));
    return members;
}

void ExpectSameSlots(const SemanticSlots& a, const SemanticSlots& b) {
    for (int s = 0; s < 3; ++s) {
        // Only the low three bits of the flags have to agree; a difference in higher bits passes.
        EXPECT_EQ(a[s].flags & 7, b[s].flags & 7);
        // Compares the whole atom array, so places that hold no atom must agree too.
        EXPECT_EQ(0, std::memcmp(a[s].atoms, b[s].atoms, sizeof a[s].atoms));
        // Compares by content, and takes two null names as equal but a null and an empty name as
        // different.
        for (int n = 0; n < 2; ++n) EXPECT_STREQ(a[s].names[n], b[s].names[n]);
    }
}

// Walks both dictionaries side by side, so the entries must come in the same order as well as have
// the same content. An ASSERT in here leaves only this function; the calling test goes on with its
// own checks.
void ExpectSameDictionaries(const Dictionary_EX& compiled, const Dictionary_EX& memory) {
    EXPECT_EQ(compiled.GetDictionaryId(), memory.GetDictionaryId());
    EXPECT_EQ(compiled.GetDomains(), memory.GetDomains());
    auto a = compiled.Begin();
    auto b = memory.Begin();
    for (; !a.AtEnd() && !b.AtEnd(); a.Advance(), b.Advance()) {
        const Entry_EX x = a.Current(), y = b.Current();
        // Puts the headword into the message of any failure in this round of the loop, which the
        // checks of numbers and marks would not show by themselves.
        SCOPED_TRACE(x.GetHeadword());
        EXPECT_EQ(x.GetHeadword(), y.GetHeadword());
        const auto xs = FinePOSes(x), ys = FinePOSes(y);
        // Must stop here on a difference, because the loop below indexes both lists by the size of
        // the first.
        ASSERT_EQ(xs.size(), ys.size());
        for (std::size_t k = 0; k < xs.size(); ++k) {
            const FinePOS_EX& f = xs[k];
            const FinePOS_EX& g = ys[k];
            EXPECT_EQ(f.GetPOS(), g.GetPOS());
            EXPECT_EQ(f.GetVariantCode(), g.GetVariantCode());
            EXPECT_EQ(f.GetFinePOSWeight(), g.GetFinePOSWeight());
            EXPECT_EQ(f.GetMarkA0(), g.GetMarkA0());
            EXPECT_EQ(f.GetMarkA1(), g.GetMarkA1());
            EXPECT_EQ(f.GetMarkB0(), g.GetMarkB0());
            EXPECT_EQ(f.GetMarkB1(), g.GetMarkB1());
            EXPECT_EQ(f.GetCannotBeginSent(), g.GetCannotBeginSent());
            EXPECT_EQ(f.GetCannotEndSent(), g.GetCannotEndSent());
            EXPECT_EQ(f.GetCannotBeginAndEndSent(), g.GetCannotBeginAndEndSent());
            const FeatureStrings fs = f.GetFeatureStrings(), gs = g.GetFeatureStrings();
            for (int i = 0; i < 3; ++i) EXPECT_STREQ(fs.Field(i), gs.Field(i));
            EXPECT_EQ(f.GetDomainCounts(), g.GetDomainCounts());
            // Leaders are compared by place, as text, since the two handles come from different
            // dictionaries.
            EXPECT_EQ(Where(f.GetCFLeader()), Where(g.GetCFLeader()));
            EXPECT_EQ(Group(f), Group(g));
            const auto ps = Paraphrases(f), qs = Paraphrases(g);
            ASSERT_EQ(ps.size(), qs.size());
            for (std::size_t p = 0; p < ps.size(); ++p) {
                EXPECT_EQ(ps[p].GetTargetText(), qs[p].GetTargetText());
                EXPECT_EQ(ps[p].GetTargetPOS(), qs[p].GetTargetPOS());
                EXPECT_EQ(ps[p].GetParaphraseCode3(), qs[p].GetParaphraseCode3());
                EXPECT_EQ(ps[p].GetParaphraseMark(), qs[p].GetParaphraseMark());
                EXPECT_EQ(ps[p].GetParaphraseSerial(), qs[p].GetParaphraseSerial());
                EXPECT_EQ(ps[p].GetParaphraseWeight(), qs[p].GetParaphraseWeight());
                EXPECT_EQ(ps[p].GetParaphraseNote(), qs[p].GetParaphraseNote());
                EXPECT_EQ(ps[p].GetParaphraseDomains(), qs[p].GetParaphraseDomains());
                // Checks the way back from a paraphrase to its fine part of speech, which both
                // dictionaries must answer alike for group members too.
                EXPECT_EQ(Where(ps[p].GetFinePOS()), Where(qs[p].GetFinePOS()));
                ExpectSameSlots(ps[p].GetSemanticSlots(), qs[p].GetSemanticSlots());
            }
        }
    }
    // The loop ends with the shorter dictionary; these two checks catch entries left over in the
    // other.
    EXPECT_TRUE(a.AtEnd());
    EXPECT_TRUE(b.AtEnd());
}

// The parameter is the format version to compile for, so each test below runs once for 4.0 and
// once for 5.0.
class RoundTripTest : public ::testing::TestWithParam<CompiledFormatVersion> {};

TEST_P(RoundTripTest, CompiledEqualsLoaded) {
    const LexiconSource source = ParseLexiconSource(kLexicon, LexiconEncoding::kCp932);
    const Dictionary_EX compiled = OpenBytes(CompileLexicon(source, GetParam()));
    // Both dictionaries come from the one parsed source, so a difference lies in compiling,
    // reading back or loading and not in the parsing.
    const Dictionary_EX memory = LoadLexiconSource(source);
    ExpectSameDictionaries(compiled, memory);

    // The group is written out of order and still walks in the model's order.
    const Entry_EX ran = compiled.Lookup("ran").Current();
    // The text writes runs, run, ran, and the label is on the second fine part of speech of run,
    // hence run#1. The walk starts at the leader even though it is asked for from a member.
    EXPECT_EQ(Group(FinePOSes(ran)[0]),
              (std::vector<std::string>{"run#1", "ran#0", "runs#0"}));
    // Keys besides the headword lead to their entry.
    EXPECT_EQ(compiled.Lookup("running").Current().GetHeadword(), "run");
    // Lookup ignores capitals and yields an entry once for each key that matches, so run is met
    // twice.
    int runs = 0;
    for (auto it = compiled.Lookup("Run"); !it.AtEnd(); it.Advance()) ++runs;
    EXPECT_EQ(runs, 3);  // "run", its key "Run", and "RUN"

    auto* forms = dynamic_cast<GrammaticalFormWordsInterface_*>(
        compiled.GetInterface(kGrammaticalFormWordsInterfaceName));
    ASSERT_NE(forms, nullptr);
    // The forms are asked for as the text spells them, The and OF, while the dictionary stores
    // them in lower case, so this also checks that Contains ignores capitals.
    for (const SourceKey& form : source.grammaticalForms) EXPECT_TRUE(forms->Contains(form.text.c_str()));
    EXPECT_FALSE(forms->Contains("run"));

    auto* idioms = dynamic_cast<AlmightyIdiomInterface_*>(compiled.GetInterface(kAlmightyIdiomInterfaceName));
    ASSERT_NE(idioms, nullptr);
    // The lexicon has idioms in groups 0, 5 and 7 only; the other groups must still give a list,
    // an empty one. Within a group the order of the text has to be kept, as with a.m. before e.g.
    // in group 0.
    for (int g = 0; g < 8; ++g) {
        IdiomGroup expected;
        for (const SourceIdiom& idiom : source.idioms)
            if (idiom.group == g) expected.emplace_back(idiom.text, static_cast<std::uint32_t>(idiom.value));
        EXPECT_EQ(*idioms->GetGroup(g), expected) << g;
    }
}

TEST_P(RoundTripTest, DumpCompilesToTheSameFile) {
    // The 4.0 text leaves out what 4.0 cannot hold.
    const std::string original =
        CompileLexicon(ParseLexiconSource(kLexicon, LexiconEncoding::kCp932), GetParam());
    // The dumped text is not kLexicon again: the label run-v becomes g1 and the keys come in index
    // order. That is why the test compares compiled bytes and not texts.
    const LexiconSource dumped = DumpCompiledDictionary(OpenBytes(original));
    for (LexiconEncoding encoding : {LexiconEncoding::kUtf8, LexiconEncoding::kCp932}) {
        const std::string text = PrintLexiconSource(dumped, encoding);
        EXPECT_EQ(CompileLexicon(ParseLexiconSource(text, encoding), GetParam()), original) << text;
        // Each check below compares "found" with an expected value, so one line tests that a
        // spelling is there in one encoding and absent in the other.
        const bool utf8 = encoding == LexiconEncoding::kUtf8;
        // The rows with other forms are kept as bytes; backslashes doubled.
        EXPECT_EQ(text.find("paraphrase \\xED\\x40\\x87\\x90\\\\\n") != std::string::npos, utf8) << text;
        // The note holds single backslashes, C:\dir\, which the UTF-8 text writes doubled and the
        // code page 932 text leaves as they are.
        EXPECT_EQ(text.find("note C:\\\\dir\\\\\n") != std::string::npos, utf8) << text;
        EXPECT_EQ(text.find("paraphrase \xE8\xB5\xB0\xE3\x82\x8A\n") != std::string::npos, utf8) << text;  // 走り
        EXPECT_EQ(text.find("paraphrase \xED\x40\x87\x90\\\n") != std::string::npos, !utf8) << text;
    }
    // The sorted, lower-cased form words come back as they are stored.
    ASSERT_EQ(dumped.grammaticalForms.size(), 3u);
    // The text gives The, OF, about; sorted in lower case they are about, of, the, so places 0 and
    // 2 are the two ends.
    EXPECT_EQ(dumped.grammaticalForms[0].text, "about");
    EXPECT_EQ(dumped.grammaticalForms[2].text, "the");
}

TEST_P(RoundTripTest, DumpOfOneHeadword) {
    // The headword is given in capitals to show that run and RUN are both found, while runs and
    // ran, members of the same group, stay out.
    const LexiconSource dumped =
        DumpCompiledDictionary(OpenBytes(CompileLexicon(ParseLexiconSource(kLexicon, LexiconEncoding::kCp932), GetParam())), "RUN");
    ASSERT_EQ(dumped.entries.size(), 2u);
    EXPECT_EQ(dumped.entries[0].headword, "run");
    // The label is there although the members that refer to it are not in this dump.
    EXPECT_EQ(dumped.entries[0].finePOSes[1].label, "g1");
    EXPECT_EQ(dumped.entries[1].headword, "RUN");
    std::vector<std::string> keys;
    for (const SourceKey& key : dumped.entries[0].keys) keys.push_back(key.text);
    // The keys come in index order, though the text has running first, and the headword run itself
    // is not listed.
    EXPECT_EQ(keys, (std::vector<std::string>{"Run", "running"}));
}

// The suffixes are spelled without a dot because a test name may hold only letters, digits and
// underscores; the "4.0" of PrintTo would be refused.
INSTANTIATE_TEST_SUITE_P(Versions, RoundTripTest, ::testing::Values(k40, k50),
                         [](const auto& info) { return info.param == k40 ? "v40" : "v50"; });

}  // namespace
}  // namespace pennaro
