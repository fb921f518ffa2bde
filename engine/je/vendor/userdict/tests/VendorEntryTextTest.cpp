#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/je/vendor/userdict/EntryTextReader.h"
#include "engine/je/vendor/userdict/VendorEntryText.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::je {
namespace {

using test::Sjis;

std::u16string W(std::string_view utf8) { return WideOfCp932(Sjis(utf8)); }

VendorAttribute A(std::string_view name, std::string_view value) { return {W(name), W(value)}; }

VendorTranslation T(std::string_view text, std::vector<VendorAttribute> attributes = {}) {
    return {W(text), std::move(attributes)};
}

VendorEntry Entry(std::string_view headword, std::string_view pos, std::vector<VendorAttribute> attributes,
                  std::vector<VendorTranslation> translations, std::vector<VendorAttribute> caseFrames = {}) {
    return {u"", W(headword), W(pos), std::move(attributes), std::move(translations), std::move(caseFrames)};
}

std::string Line(const VendorEntry& entry) {
    const auto line = WriteEntryLine(entry);
    return line ? Cp932OfWide(*line) : "(none)";
}

TEST(VendorEntryLine, ParsesTheOneLineForm) {
    const struct {
        const char* line;  // UTF-8, turned into code page 932
        VendorEntry entry;
    } rows[] = {
        // A ";" in a value is escaped, and the value keeps it.
        {"語;名詞;(読み ご\\;かたり);word((英品詞 noun));",
         Entry("語", "名詞", {A("読み", "ご;かたり")}, {T("word", {A("英品詞", "noun")})})},
        // Parentheses in a translation.
        {"語;名詞;;a \\(b\\)((英品詞 noun));", Entry("語", "名詞", {}, {T("a (b)", {A("英品詞", "noun")})})},
        // Two translations, the second without attributes.
        {"本;名詞;;book((英品詞 noun)(数 1))volume();",
         Entry("本", "名詞", {}, {T("book", {A("英品詞", "noun"), A("数", "1")}), T("volume")})},
        // Case frames.
        {"行く;五段動詞;;go();kaku{に=to/へ=toward},",
         Entry("行く", "五段動詞", {}, {T("go")}, {A("に", "to"), A("へ", "toward")})},
        // An empty case frame between two, and one with an empty value.
        {"行く;五段動詞;;go();kaku{に=to//を=it},", Entry("行く", "五段動詞", {}, {T("go")}, {A("に", "to"), A("を", "it")})},
        {"行く;五段動詞;;go();kaku{に=to/で=/を=it},",
         Entry("行く", "五段動詞", {}, {T("go")}, {A("に", "to"), A("を", "it")})},
        // Trail bytes 0x5C (表, ソ, 能) are characters, not backslashes.
        {"表;名詞;(読み ひょう);table((注 表\\;ソ));", Entry("表", "名詞", {A("読み", "ひょう")}, {T("table", {A("注", "表;ソ")})})},
        {"ソース;名詞;;sauce();", Entry("ソース", "名詞", {}, {T("sauce")})},
        {"能;名詞;;noh 能();kaku{に=能},", Entry("能", "名詞", {}, {T("noh 能")}, {A("に", "能")})},
        // A backslash in a value and a brace in a translation.
        {"記号;名詞;(形 a\\\\b);\\{x\\}();", Entry("記号", "名詞", {A("形", "a\\b")}, {T("{x}")})},
        // A final line end.
        {"猫;名詞;;cat();\r\n", Entry("猫", "名詞", {}, {T("cat")})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const EntryLineParse parsed = ParseEntryLine(Sjis(row.line));
        ASSERT_EQ(parsed.error, EntryLineError::None);
        EXPECT_EQ(parsed.entry, row.entry);
        // The writer gives a line that reads back the same.
        const auto again = ParseEntryLine(Line(parsed.entry));
        EXPECT_EQ(again.error, EntryLineError::None);
        EXPECT_EQ(again.entry, row.entry);
    }
}

// Fields the writer never escapes must hold no delimiter: such a line is
// refused with its own error rather than read as another entry.
TEST(VendorEntryLine, RefusesWhatIsNotAnEntry) {
    const struct {
        std::string line;
        EntryLineError error;
    } rows[] = {
        {Sjis("語\\;x;名詞;;word();"), EntryLineError::DelimiterInField},
        {Sjis("語(x;名詞;;word();"), EntryLineError::DelimiterInField},
        {Sjis("語;名詞}x;;word();"), EntryLineError::DelimiterInField},
        {Sjis("語;名詞;(読(み ご);word();"), EntryLineError::DelimiterInField},
        {Sjis("語;名詞;;word();kaku{に(=to},"), EntryLineError::DelimiterInField},
        {Sjis("語;名詞;;word();kaku{に=t=o},"), EntryLineError::DelimiterInField},
        {Sjis(" 語;名詞;;word();"), EntryLineError::DelimiterInField},
        {Sjis(";名詞;;word();"), EntryLineError::EmptyField},
        {Sjis("語;;;word();"), EntryLineError::EmptyField},
        {Sjis("語;名詞;;;"), EntryLineError::NoTranslation},
        {Sjis("語;名詞;(読み);word();"), EntryLineError::BadAttribute},
        {Sjis("語;名詞;(読み ご(x));word();"), EntryLineError::BadAttribute},
        {Sjis("語;名詞;(読み );word();"), EntryLineError::BadAttribute},
        {Sjis("語;名詞;(読み ご)x;word();"), EntryLineError::BadAttribute},
        {Sjis("語;名詞;;word(;"), EntryLineError::BadTranslation},
        {Sjis("語;名詞;;word((英品詞 noun);"), EntryLineError::BadTranslation},
        {Sjis("語;名詞;;();"), EntryLineError::BadTranslation},
        {Sjis("語;名詞;;wo)rd();"), EntryLineError::BadTranslation},
        {Sjis("語;名詞;; word();"), EntryLineError::BadTranslation},
        {Sjis("語;名詞;;word()"), EntryLineError::Unterminated},
        {Sjis("語;名詞"), EntryLineError::Unterminated},
        {Sjis("語;名詞;"), EntryLineError::Unterminated},
        {Sjis("語;名詞;;word();kaku{に=to}"), EntryLineError::BadCaseFrames},
        {Sjis("語;名詞;;word();kaku{to},"), EntryLineError::BadCaseFrames},
        {Sjis("語;名詞;;word();kaku{に=to"), EntryLineError::BadCaseFrames},
        {Sjis("語;名詞;;word();x"), EntryLineError::TrailingText},
        {Sjis("語;名詞;;word();kaku{に=to},x"), EntryLineError::TrailingText},
        {Sjis("語;名詞;;word();\n語;名詞;;word();"), EntryLineError::LineBreak},
        {Sjis("語;名詞;;wo") + "\n" + "rd();", EntryLineError::LineBreak},
        {Sjis("語;名詞;;word();") + "\x95", EntryLineError::MalformedText},
        {"", EntryLineError::Unterminated},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const EntryLineParse parsed = ParseEntryLine(row.line);
        EXPECT_EQ(parsed.error, row.error);
        EXPECT_EQ(parsed.entry, VendorEntry{});
    }
}

TEST(VendorEntryLine, WritesTheOneLineForm) {
    const struct {
        VendorEntry entry;
        const char* line;  // null: the entry cannot be written
    } rows[] = {
        {Entry("HW", "POS", {A("A", "B")}, {T("T", {A("C", "D")}), T("U")}, {A("K", "V")}),
         "HW;POS;(A B);T((C D))U();kaku{K=V},"},
        // No attributes, one empty translation, no case frames: three ";".
        {Entry("hw", "pos", {}, {T("")}), "hw;pos;;;"},
        // Empty values are not written, nor their separators.
        {Entry("hw", "pos", {A("a", "")}, {T("t")}, {A("k1", "c1"), A("k2", ""), A("k3", "c3")}),
         "hw;pos;;t();kaku{k1=c1/k3=c3},"},
        {Entry("hw", "pos", {}, {T("t")}, {A("k1", ""), A("k2", "")}), "hw;pos;;t();kaku{},"},
        // Escaped values and texts.
        {Entry("hw", "pos", {A("a", "x;y(z)")}, {T("a (b) {c} \\ d;")}),
         "hw;pos;(a x\\;y\\(z\\));a \\(b\\) \\{c\\} \\\\ d\\;();"},
        // Fields written unescaped may hold no delimiter.
        {Entry("h;w", "pos", {}, {T("t")}), nullptr},
        {Entry("hw", "p(s", {}, {T("t")}), nullptr},
        {Entry("hw", "pos", {A("a b", "v")}, {T("t")}), nullptr},
        {Entry("hw", "pos", {}, {T("t")}, {A("k", "a/b")}), nullptr},
        {Entry("hw", "pos", {}, {T("t")}, {A("k=", "v")}), nullptr},
        {Entry("", "pos", {}, {T("t")}), nullptr},
        {Entry("hw", "pos", {}, {T("two\nlines")}), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line ? row.line : "(none)");
        EXPECT_EQ(Line(row.entry), row.line ? Sjis(row.line) : "(none)");
    }
}

// Every listing written reads back, entry by entry, through the reader.
TEST(VendorEntryListing, ReadsBackThroughTheReader) {
    const std::vector<VendorEntry> entries = {
        Entry("表", "名詞", {A("読み", "ひょう")}, {T("table", {A("英品詞", "noun")}), T("chart (list)")}),
        Entry("ソース", "名詞", {}, {T("sauce;source", {A("注", "a\\b")})}, {A("に", "to")}),
        Entry("行く", "五段動詞", {A("読み", "いく"), A("活用", "カ行")}, {T("go")}, {A("に", "to")}),
        Entry("能", "名詞", {}, {T("noh")}),
    };
    std::string listing;
    for (const VendorEntry& entry : entries) {
        const auto text = WriteEntryListing(entry);
        ASSERT_TRUE(text) << Line(entry);
        EXPECT_EQ(text->find("\n\n"), std::string::npos) << "an empty line in " << *text;
        listing += *text;
    }
    EntryTextReader reader;
    reader.Point(u"USER", listing);
    const std::vector<VendorEntry> read = reader.ReadAllEntries();
    ASSERT_EQ(read.size(), entries.size()) << listing;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        VendorEntry expected = entries[i];
        expected.dictionary = u"USER";
        EXPECT_EQ(read[i], expected) << i;
    }
    // The layout itself.
    EXPECT_EQ(*WriteEntryListing(entries[2]), Sjis("行く;五段動詞;(読み いく)(活用 カ行);\ngo()\n;\n kaku{に=to}\n"));
    // Nothing to list: no translation with a text.
    EXPECT_FALSE(WriteEntryListing(Entry("hw", "pos", {}, {T("")})));
    EXPECT_FALSE(WriteEntryListing(Entry("hw", "pos", {}, {T(" lead")})));
}

TEST(EntryTextReader, EdgesOfTheListing) {
    const struct {
        const char* listing;
        std::vector<VendorEntry> entries;
    } rows[] = {
        // No final ";" or line feed: the last field still reads whole.
        {"猫;名詞;;\ncat", {Entry("猫", "名詞", {}, {T("cat")})}},
        // An empty line ends the translation block.
        {"猫;名詞;;\ncat\n\nkitty\n;\n", {Entry("猫", "名詞", {}, {T("cat")})}},
        // Leading blanks of a translation line go; anything after the ";" is not read.
        {"猫;名詞;(読み ねこ); ignored\n\t cat((英品詞 noun))\n; ignored\n",
         {Entry("猫", "名詞", {A("読み", "ねこ")}, {T("cat", {A("英品詞", "noun")})})}},
        // The second entry has no part of speech: it and everything after go.
        {"猫;名詞;;\ncat\n;\n犬;;;\ndog\n;\n鳥;名詞;;\nbird\n;\n", {Entry("猫", "名詞", {}, {T("cat")})}},
        // A case-frame line gives its first case frame.
        {"行く;動詞;;\ngo\n;\n\tkaku{に=to/へ=toward}\n来る;動詞;;\ncome\n;\n",
         {Entry("行く", "動詞", {}, {T("go")}, {A("に", "to")}), Entry("来る", "動詞", {}, {T("come")})}},
        // A line of blanks in the block: the entry is not read.
        {"猫;名詞;;\ncat\n  \n;\n", {}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.listing);
        EntryTextReader reader;
        reader.Point(u"D", Sjis(row.listing));
        std::vector<VendorEntry> expected = row.entries;
        for (VendorEntry& entry : expected) entry.dictionary = u"D";
        EXPECT_EQ(reader.ReadAllEntries(), expected);
    }
}

}  // namespace
}  // namespace pennaro::je
