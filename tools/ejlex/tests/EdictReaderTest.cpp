#include "tools/edict/EdictReader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/ejlex/tests/Cp932.h"

namespace pennaro {
namespace {

using testing::EucJp;
using testing::Sjis;

TEST(EdictReader, ParsesSensesTagsAndMarks) {
    EdictEntry e;
    std::string head, reading;
    ASSERT_TRUE(
        ParseEdictLine("来る [くる] /(vk,vi) (1) to come (spatially or temporally)/to "
                       "approach/(vk,vi,aux-v) (2) (uk) to come back/(P)/",
                       head, reading, e));
    EXPECT_EQ(head, "来る");
    EXPECT_EQ(reading, "くる");
    EXPECT_TRUE(e.common);
    ASSERT_EQ(e.senses.size(), 2u);
    EXPECT_EQ(e.senses[0].partsOfSpeech, (std::vector<std::string>{"vk", "vi"}));
    EXPECT_EQ(e.senses[0].glosses,
              (std::vector<std::string>{"to come (spatially or temporally)", "to approach"}));
    EXPECT_FALSE(e.senses[0].usuallyKana);
    EXPECT_EQ(e.senses[1].partsOfSpeech, (std::vector<std::string>{"vk", "vi", "aux-v"}));
    EXPECT_TRUE(e.senses[1].usuallyKana);
}

TEST(EdictReader, KanaHeadwordCarriedTagsAndNotes) {
    EdictEntry e;
    std::string head, reading;
    ASSERT_TRUE(
        ParseEdictLine("コンピューター /(n) computer/(hon) (2) machine/", head, reading, e));
    EXPECT_EQ(head, "コンピューター");
    EXPECT_TRUE(reading.empty());
    EXPECT_FALSE(e.common);
    ASSERT_EQ(e.senses.size(), 2u);
    // A sense without tags keeps the parts of speech of the one before.
    EXPECT_EQ(e.senses[1].partsOfSpeech, (std::vector<std::string>{"n"}));
    EXPECT_EQ(e.senses[1].notes, (std::vector<std::string>{"hon"}));
}

TEST(EdictReader, WrittenFormNotesHoldForEverySense) {
    EdictEntry e;
    std::string head, reading;
    ASSERT_TRUE(ParseEdictLine("いさぎ良い [いさぎよい] /(iK) (adj-i) (1) manly/(adj-i) (2) pure/",
                               head, reading, e));
    ASSERT_EQ(e.senses.size(), 2u);
    EXPECT_EQ(e.senses[0].partsOfSpeech, (std::vector<std::string>{"adj-i"}));
    EXPECT_EQ(e.senses[1].notes, (std::vector<std::string>{"iK"}));
}

TEST(EdictReader, RefusesLinesWithoutGlosses) {
    EdictEntry e;
    std::string head, reading;
    EXPECT_FALSE(ParseEdictLine("本 [ほん]", head, reading, e));
    EXPECT_FALSE(ParseEdictLine("本 [ほん] //", head, reading, e));
}

TEST(EdictReader, ReadsEucJpIntoCodePage932AndDropsWhatItCannotWrite) {
    std::string file = EucJp(
        "　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/\n");
    file += EucJp("本 [ほん] /(n) (1) book/volume/(P)/\n");
    // 丂 is a JIS X 0212 character: EUC-JP has it, code page 932 has not.
    file += "\x8f\xb0\xa1" + EucJp(" [こう] /(n) obscure/\n");
    file += EucJp("ぼろ\n");  // no gloss field
    file += EucJp("犬 [いぬ] /(n) dog/\n");
    std::istringstream in(file);
    EdictReadResult r = ReadEdict(in);
    EXPECT_EQ(r.lines, 5u);
    EXPECT_EQ(r.notCp932, 1u);
    EXPECT_EQ(r.malformed, 1u);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].headword, Sjis("本"));
    EXPECT_EQ(r.entries[0].reading, Sjis("ほん"));
    EXPECT_EQ(r.entries[0].line, 2u);
    EXPECT_EQ(r.entries[1].headword, Sjis("犬"));
    EXPECT_EQ(r.entries[1].line, 5u);
    EXPECT_TRUE(r.error.empty());
}

TEST(EdictReader, ADamagedLineCostsOnlyItself) {
    std::string file = EucJp("本 [ほん] /(n) book/\n");
    file += "\xa4\xff\xfe /(n) broken bytes/\n";                   // not EUC-JP
    file += EucJp("猫 [ねこ] /(n) ") + std::string(kMaxEdictLineBytes, 'x') + "/\n";  // too long
    file += EucJp("犬 [いぬ] /(n) dog/");                             // no final line end
    std::istringstream in(file);
    EdictReadResult r = ReadEdict(in);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.lines, 4u);
    EXPECT_EQ(r.undecodable, 1u);
    EXPECT_EQ(r.malformed, 1u);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].headword, Sjis("本"));
    EXPECT_EQ(r.entries[1].headword, Sjis("犬"));
    EXPECT_EQ(r.entries[1].line, 4u);
}

TEST(EdictReader, RefusesAFileBeyondTheSizeLimit) {
    std::string file = EucJp("犬 [いぬ] /(n) dog/\n");
    file.resize(kMaxEdictFileBytes + 1, 'x');  // one line too long to be an entry
    std::istringstream in(file);
    EdictReadResult r = ReadEdict(in);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.entries.empty());
    std::istringstream exact(file.substr(0, kMaxEdictFileBytes));
    EXPECT_EQ(ReadEdict(exact).entries.size(), 1u);
}

}  // namespace
}  // namespace pennaro
