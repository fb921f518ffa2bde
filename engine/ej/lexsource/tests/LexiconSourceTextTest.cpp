/*
 * Tests the text lexicon through its parser, its printer and the helpers for names and encodings.
 * One sample text is parsed field by field and then printed and parsed again. A table of faulty
 * texts drives a parameterized test, which checks the line and the message of each error. The
 * other tests cover category text, names written as numbers, and the escapes that carry code page
 * 932 bytes through UTF-8.
 */
#include "engine/ej/lexsource/LexiconSourceText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/lexsource/LexiconNames.h"

namespace pennaro {
namespace {

// Several tests rest on exact bytes and line numbers here. The blanks after Take and toru are part
// of the values, and the comment and the blank line count as lines, so adding a line moves the
// numbers expected below. The two weights stand before and after the paraphrase line and go to
// different records.
const char kSample[] =
    "# a sample\n"
    "dictionary-id 12\n"
    "dictionary-domains 3 80\n"
    "form OF\n"
    "idiom 0 1 a.m.\n"
    "\n"
    "entry take\n"
    "key Take \n"
    "  finepos VT01\n"
    "  label take\n"
    "  variant 2\n"
    "  weight -5\n"
    "  marks A0 B1\n"
    "  cannot-end\n"
    "  feature1 v3\n"
    "  feature3 ____x\n"
    "  counts 5:2 80:65535\n"
    "    paraphrase toru  \n"
    "    target-pos VCr\n"
    "    code 3\n"
    "    mark\n"
    "    serial -2\n"
    "    weight 7\n"
    "    note wo ni\n"
    "    domains 1 64\n"
    "    slot1 7 human -animal #600\n"
    "    slot1-name !Fido\n"
    "    slot3 4\n"
    "entry took\n"
    "  finepos #14999\n"
    "  leader take\n";

TEST(LexiconSourceTextTest, ParsesEveryField) {
    const LexiconSource source = ParseLexiconSource(kSample);
    EXPECT_EQ(source.dictionaryId, 12);
    EXPECT_EQ(source.domains, (std::vector<std::int64_t>{3, 80}));
    ASSERT_EQ(source.grammaticalForms.size(), 1u);
    EXPECT_EQ(source.grammaticalForms[0].text, "OF");
    ASSERT_EQ(source.idioms.size(), 1u);
    EXPECT_EQ(source.idioms[0].text, "a.m.");
    EXPECT_EQ(source.idioms[0].line, 5);
    ASSERT_EQ(source.entries.size(), 2u);
    const SourceEntry& take = source.entries[0];
    EXPECT_EQ(take.keys.at(0).text, "Take ");  // kept byte for byte
    const SourceFinePOS& fp = take.finePOSes.at(0);
    EXPECT_EQ(fp.line, 9);
    EXPECT_EQ(fp.pos, CategoryCodeOfName("VT01"));
    EXPECT_EQ(fp.variant, 2);
    EXPECT_EQ(fp.weight, -5);
    EXPECT_TRUE(fp.markA0 && fp.markB1 && !fp.markA1 && !fp.markB0);
    EXPECT_TRUE(fp.cannotEnd && !fp.cannotBegin);
    // The sample has no feature2, so its place stays empty instead of being closed up.
    EXPECT_EQ(fp.features, (std::array<std::string, 3>{"v3", "", "____x"}));
    EXPECT_EQ(fp.counts, (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 2}, {80, 65535}}));
    const SourceParaphrase& pp = fp.paraphrases.at(0);
    EXPECT_EQ(pp.target, "toru  ");
    EXPECT_EQ(pp.targetPOS, 186);
    EXPECT_EQ(pp.code, 3);
    EXPECT_TRUE(pp.mark);
    EXPECT_EQ(pp.serial, -2);
    EXPECT_EQ(pp.weight, 7);
    EXPECT_EQ(pp.note, "wo ni");
    EXPECT_EQ(pp.domains, (std::vector<std::int64_t>{1, 64}));
    EXPECT_EQ(pp.slots[0].flags, 7);
    EXPECT_EQ(pp.slots[0].atoms[0], SemanticAtomCode("human"));
    // A minus before an atom's name negates its code.
    EXPECT_EQ(pp.slots[0].atoms[1], -SemanticAtomCode("animal"));
    // A number after # stands for the code itself, here and in finepos #14999 below.
    EXPECT_EQ(pp.slots[0].atoms[2], 600);
    EXPECT_STREQ(pp.slots[0].names[0], "!Fido");
    EXPECT_EQ(pp.slots[2].flags, 4);
    EXPECT_EQ(source.entries[1].finePOSes.at(0).pos, 14999);
    EXPECT_EQ(source.entries[1].finePOSes.at(0).leader, "take");
}

// The printed text is not compared with the sample, which has a comment the printer does not
// write. Instead, printing the parsed printout must give the same text again, which also leaves
// line numbers out of the comparison.
TEST(LexiconSourceTextTest, PrintedTextParsesToTheSameLexicon) {
    const LexiconSource source = ParseLexiconSource(kSample);
    const std::string printed = PrintLexiconSource(source);
    EXPECT_EQ(PrintLexiconSource(ParseLexiconSource(printed)), printed);
    const LexiconSource again = ParseLexiconSource(printed);
    // Two equal printouts would not show a blank lost in the first one, so values ending in blanks
    // are checked by themselves.
    EXPECT_EQ(again.entries[0].keys.at(0).text, "Take ");
    EXPECT_EQ(again.entries[0].finePOSes[0].paraphrases[0].target, "toru  ");
}

// The text has no indent and no dictionary-id, neither of which the parser asks for. One category
// line fills the flags and three atoms of the first slot, and the atoms do not follow the order of
// the words.
TEST(LexiconSourceTextTest, CategoryTextFillsTheSlots) {
    const LexiconSource source = ParseLexiconSource(
        "entry walk\nfinepos VI01\nparaphrase aruku\ncategory SUBJ human animal\n");
    const SemanticSlots& slots = source.entries[0].finePOSes[0].paraphrases[0].slots;
    EXPECT_EQ(slots[0].flags, 4);
    EXPECT_EQ(slots[0].atoms[0], SemanticAtomCode("dospeak"));
    EXPECT_EQ(slots[0].atoms[1], SemanticAtomCode("animal"));
    EXPECT_EQ(slots[0].atoms[2], SemanticAtomCode("human"));
}

TEST(LexiconSourceTextTest, NamesThatAreNotFirstOfTheirSpellingAreWrittenAsNumbers) {
    EXPECT_EQ(CategoryText(CategoryCodeOfName("N")), "N");
    EXPECT_EQ(CategoryText(30000), "#30000");
    EXPECT_EQ(CategoryFromText("#30000"), 30000);
    EXPECT_FALSE(CategoryFromText("NoSuchCategory").has_value());
    EXPECT_EQ(AtomText(-SemanticAtomCode("animal")), "-animal");
    EXPECT_EQ(AtomFromText("-#5"), -5);
    // Zero ends a slot's list of atoms, so it cannot be written as an atom.
    EXPECT_FALSE(AtomFromText("#0").has_value());
    // This name begins with a blank, which is one reason the parser removes a single blank after a
    // keyword and no more.
    EXPECT_EQ(JapanesePOSText(267), " <\x81\x46>");
    EXPECT_EQ(JapanesePOSFromText(" <\x81\x46>"), 267);
}

// One faulty text with the error it must give.
struct BadText {
    const char* name;
    const char* text;
    // The line the error must name, counting from 1.
    int line;
    // A part of the message; the test looks for it anywhere in the error text.
    const char* message;
    LexiconEncoding encoding = LexiconEncoding::kUtf8;
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class LexiconSourceFaultTest : public ::testing::TestWithParam<BadText> {};

// Checks the line both as a number and as the "line N: " that the error text must start with. A
// text that parses reaches FAIL, and an exception of another type is not caught here, so it fails
// the test too.
TEST_P(LexiconSourceFaultTest, IsRefusedNamingItsLine) {
    try {
        ParseLexiconSource(GetParam().text, GetParam().encoding);
        FAIL() << "parsed";
    } catch (const LexiconSourceError& e) {
        EXPECT_EQ(e.Line(), GetParam().line) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the text begins with this prefix.
        EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(GetParam().line) + ": ", 0), 0u);
    }
}

// The line is not always that of the last keyword: a repeated label and a member with counts are
// reported at their finepos line, 5 in both cases, while a bad leader is reported at its leader
// line. Names become test names, so they must be unique and made of letters and digits.
const BadText kBadTexts[] = {
    {"UnknownKeyword", "entry a\nfinepos N\nfrobnicate 3\n", 3, "unknown keyword \"frobnicate\""},
    {"KeyOutsideEntry", "key a\n", 1, "outside an entry"},
    {"WeightOutsideFinePOS", "entry a\nweight 3\n", 2, "outside a fine part of speech"},
    {"NoteOutsideParaphrase", "entry a\nfinepos N\nnote x\n", 3, "outside a paraphrase"},
    {"NoteAfterNewFinePOS", "entry a\nfinepos N\nparaphrase x\nfinepos N\nnote y\n", 5,
     "outside a paraphrase"},
    {"BadNumber", "entry a\nfinepos N\nvariant 3x\n", 3, "bad number for a variant code"},
    {"UnknownCategory", "entry a\nfinepos Nope\n", 2, "unknown category \"Nope\""},
    {"UnknownJapanesePOS", "entry a\nfinepos N\nparaphrase x\ntarget-pos Nope\n", 4,
     "unknown Japanese part of speech"},
    {"UnknownMark", "entry a\nfinepos N\nmarks A2\n", 3, "unknown mark \"A2\""},
    {"BadCount", "entry a\nfinepos N\ncounts 5\n", 3, "domain:count"},
    {"BadIdiom", "idiom 0 1\n", 1, "needs a group, a value and a text"},
    {"SlotFlags", "entry a\nfinepos N\nparaphrase x\nslot1 8\n", 4, "slot flags are 0 to 7"},
    {"UnknownAtom", "entry a\nfinepos N\nparaphrase x\nslot2 0 nosuchatom\n", 4,
     "unknown semantic atom"},
    {"TooManyAtoms", "entry a\nfinepos N\nparaphrase x\nslot1 0 1 1 1 1 1 1 1 1 1 1 1\n", 4,
     "at most 10 atoms"},
    {"LongSlotName", "entry a\nfinepos N\nparaphrase x\nslot1-name twelve bytes\n", 4,
     "at most 11 bytes"},
    {"ThirdSlotName", "entry a\nfinepos N\nparaphrase x\nslot1-name a\nslot1-name b\nslot1-name c\n", 6,
     "at most 2 names"},
    {"LabelTwice", "entry a\nfinepos N\nlabel x\nentry b\nfinepos N\nlabel x\n", 5,
     "label \"x\" is used twice"},
    {"MissingLeader", "entry a\nfinepos N\nleader x\n", 3, "no fine part of speech has the label"},
    {"OwnLeader", "entry a\nfinepos N\nlabel x\nleader x\n", 4, "its own group"},
    {"LeaderIsMember", "entry a\nfinepos N\nlabel x\nentry b\nfinepos N\nlabel y\nleader x\nentry c\nfinepos N\nleader y\n",
     10, "is itself a member"},
    {"MemberWithParaphrase", "entry a\nfinepos N\nlabel x\nentry b\nfinepos N\nleader x\nparaphrase p\n", 7,
     "no paraphrases of its own"},
    {"MemberWithCounts", "entry a\nfinepos N\nlabel x\nentry b\nfinepos N\nleader x\ncounts 1:1\n", 5,
     "no domain counts of its own"},
    // Text in the wrong encoding, and escapes of the UTF-8 form.
    {"Utf8ReadAsCp932", "entry a\nfinepos N\nparaphrase \xE6\x9C\xAC\n", 3,
     "UTF-8 text in a code page 932 lexicon", LexiconEncoding::kCp932},
    {"Cp932ReadAsUtf8", "entry a\nfinepos N\nparaphrase \x96\x7B\n", 3, "not valid UTF-8"},
    {"Cp932CommentReadAsUtf8", "# \x96\x7B\n", 1, "not valid UTF-8"},
    {"UnknownEscape", "entry a\\q\n", 1, "unknown escape \"\\q\""},
    {"ShortHexEscape", "entry a\nfinepos N\nparaphrase x\\x4\n", 3, "unknown escape \"\\x4\""},
    {"NoCp932Form", "entry a\nentry \xF0\x9F\x8D\xA3\n", 2, "has no code page 932 form"},
};

// Bytes 87 90 stand for a character that code page 932 also has at 81 E0, with one Unicode code
// for both. Only the escape \x87\x90 can bring the same bytes back. A backslash is doubled so that
// it is not read as the start of an escape.
TEST(LexiconEncodingTest, EscapesAndConversionsBothWays) {
    // a\b, an NEC row character kept as bytes, then 本.
    const std::string cp932 = "entry a\\b\x87\x90\x96\x7B";
    const std::string utf8 = "entry a\\\\b\\x87\\x90\xE6\x9C\xAC";
    EXPECT_EQ(LexiconTextFromCp932(cp932, LexiconEncoding::kUtf8), utf8);
    EXPECT_EQ(LexiconLineToCp932(utf8, LexiconEncoding::kUtf8, 1), cp932);
    // Hex digits are read in either case, and 4A is the letter J.
    EXPECT_EQ(LexiconLineToCp932("x\\x4a\\x4A", LexiconEncoding::kUtf8, 1), "xJJ");
    // In code page 932 form the text passes unchanged, and its backslash is not an escape.
    EXPECT_EQ(LexiconTextFromCp932(cp932 + "\n", LexiconEncoding::kCp932), cp932 + "\n");
    EXPECT_EQ(LexiconLineToCp932(cp932, LexiconEncoding::kCp932, 1), cp932);
    // A stray lead byte and half-width katakana.
    EXPECT_EQ(LexiconTextFromCp932("\xB1\n\x81", LexiconEncoding::kUtf8), "\xEF\xBD\xB1\n\\x81");
    EXPECT_EQ(LexiconEncodingNamed("utf-8"), LexiconEncoding::kUtf8);
    EXPECT_EQ(LexiconEncodingNamed("cp932"), LexiconEncoding::kCp932);
    // An unknown name gives no value instead of falling back to an encoding.
    EXPECT_EQ(LexiconEncodingNamed("latin1"), std::nullopt);
}

// Uses each case's name in place of an index, so a failure shows at once which fault it concerns.
INSTANTIATE_TEST_SUITE_P(All, LexiconSourceFaultTest, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pennaro
