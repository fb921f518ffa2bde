// Sentences and their translation through the wrapper, over canned results
// of the recording fake.
#include <gtest/gtest.h>

#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/testsupport/Sjis.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je::testing {
namespace {

using test::Sjis;

// Goes from UTF-8 through Shift-JIS to UTF-16, the way the library's own texts are converted, so
// expected values have the same character mapping as results. The literal must therefore use
// characters that code page 932 has.
std::u16string Utf16(const std::string& utf8) {
    return ConvertCp932ToWideString(Sjis(utf8).c_str());
}

// One alignment entry made flat, so that a whole alignment can be compared with a literal list.
// Starts and lengths count UTF-16 units.
struct Entry {
    std::uint32_t sourceStart, sourceLength, targetStart, targetLength;
    std::uint32_t dictionaryId, sourcePartOfSpeech, targetPartOfSpeech, wordLength;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Entry has room for one span on each side, so every alignment entry is also checked to have
// exactly one source and one target span.
std::vector<Entry> Entries(const std::vector<SharedWordEntry>& alignment) {
    std::vector<Entry> entries;
    for (const SharedWordEntry& e : alignment) {
        EXPECT_EQ(e.sourceSpans.size(), 1u);
        EXPECT_EQ(e.targetSpans.size(), 1u);
        entries.push_back({e.sourceSpans[0].start, e.sourceSpans[0].length, e.targetSpans[0].start,
                           e.targetSpans[0].length, e.GetDictId(), e.GetSourcePOS(), e.GetTargetPOS(),
                           e.GetDictWordLen()});
    }
    return entries;
}

// GoogleTest finds this by argument-dependent lookup and prints entries with it when a comparison
// fails, where it would otherwise show raw bytes.
void PrintTo(const Entry& e, std::ostream* out) {
    *out << "{src " << e.sourceStart << "+" << e.sourceLength << ", tgt " << e.targetStart << "+"
         << e.targetLength << ", dict " << e.dictionaryId << ", pos " << e.sourcePartOfSpeech << "/"
         << e.targetPartOfSpeech << ", len " << e.wordLength << "}";
}

// A rule file's bytes: UTF-16 little-endian.
std::string RuleBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        // Low byte first: U+732B becomes 2B 73.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The dictionary id of an entry whose dictionary is not in the list, or which comes from no single
// dictionary.
constexpr std::uint32_t kNone = kNoDictionaryId;
// The word length of an entry that covers a whole sentence, with all 32 bits set.
constexpr std::uint32_t kWhole = static_cast<std::uint32_t>(-1);

// Keeps one holder for the length of a test. It is made on the first call of Holder(), so a test
// can load its script before or after the library is set up.
class VendorSentencesTest : public WrapperTest {
  protected:
    // A holder over the default set with a user dictionary "mine" at
    // position 1 of the dictionary list.
    VendorEngineLock& Holder() {
        if (!holder_) {
            std::map<std::u16string, std::u16string> values = DefaultPreferenceValues();
            values[u"Dictionary_1"] = u"file:///mine.MQUJE";
            preferences_ = MakePreferences(values);
            holder_ = std::make_unique<VendorEngineLock>(preferences_.Get());
        }
        return *holder_;
    }
    void TearDown() override {
        // The holder has to go before the base class shuts the wrapper down under it.
        holder_.reset();
        WrapperTest::TearDown();
    }
    std::vector<std::string> SetSources() { return CallsStartingWith(Log(), "mt_set_src"); }

    // Declared before holder_ so that, on destruction, the preferences outlive the holder that was
    // given them.
    ComPtr<IDispatch> preferences_;
    std::unique_ptr<VendorEngineLock> holder_;
};

struct FirstSentenceCase {
    const char* name;
    std::string input;         // UTF-8
    std::string vendorFirst;   // what the library calls the first sentence
    std::string sentToVendor;  // the text mt_set_src receives
    // What FirstSentence returns: the caller's own characters, not the library's spelling of them.
    std::string expected;
};

// The library answers with its own form of the sentence, which the wrapper matches against the
// input to find where the sentence ends there. For "線─線。次" the library says "線－線。"; the four
// matched characters are then returned from the input, with ─ kept.
TEST_F(VendorSentencesTest, FirstSentence) {
    // Line breaks after ！ and ？ are sent as one space per character, CR LF giving two, so the text
    // keeps its length. After 。 they go out unchanged.
    const FirstSentenceCase cases[] = {
        {"exclamation then CR LF", "すごい！\r\n次です。", "すごい！", "すごい！  次です。", "すごい！"},
        {"question then LF", "本当？\n次。", "本当？", "本当？ 次。", "本当？"},
        {"full stop then CR LF unchanged", "です。\r\n次。", "です。", "です。\r\n次。", "です。"},
        {"box-drawing line for the full-width hyphen", "線─線。次", "線－線。", "線─線。次", "線─線。"},
        {"TAB stands for any character", "猫\t犬。鳥", "猫　犬。", "猫\t犬。鳥", "猫\t犬。"},
        {"voiced mark stands for any character", "か゛。次", "か＊。", "か゛。次", "か゛。"},
        {"characters the library dropped are skipped", "猫\r\n犬。次", "猫犬。", "猫\r\n犬。次",
         "猫\r\n犬。"},
        {"ASCII against its full-width form", "abc.次", "ａｂｃ．", "abc.次", "abc."},
        {"leading blanks, ideographic space as a space", "\u3000 猫。次", "猫。", "\u3000 猫。次", "  猫。"},
        {"no first sentence: the whole text", "猫。犬。", "", "猫。犬。", "猫。犬。"},
    };
    // Made before the loop so that its set-up calls are cleared by the first reset; the check
    // below needs mt_set_src to be the first line of the log.
    Holder();
    for (const FirstSentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty log and its own script.
        fake_.reset();
        Script("first-sentence\t" + c.vendorFirst + "\n");
        EXPECT_EQ(Holder().FirstSentence(Utf16(c.input)), Utf16(c.expected));
        // The log holds the text as sent, line ends included.
        EXPECT_EQ(Log().rfind("mt_set_src(1, \"" + Sjis(c.sentToVendor) + "\")\n", 0), 0u) << Log();
        // Searching from position 1 steps over the call at position 0, so a second one anywhere
        // would be found.
        EXPECT_EQ(Log().find("mt_set_src", 1), std::string::npos);
    }
}

// Text without Japanese goes back as it is, with no source set in the library and no entries added
// to the alignment.
TEST_F(VendorSentencesTest, AnAllAsciiTextComesBackWithoutACall) {
    std::u16string out;
    std::vector<SharedWordEntry> alignment;
    Holder().TranslateText(u"The cat sat.", out, &alignment);
    EXPECT_EQ(out, u"The cat sat.");
    // out still holds the previous sentence here, so this also shows that an empty text overwrites
    // it.
    Holder().TranslateText(u"", out, &alignment);
    EXPECT_EQ(out, u"");
    EXPECT_TRUE(SetSources().empty());
    EXPECT_TRUE(alignment.empty());
}

TEST_F(VendorSentencesTest, PunctuationTheLibraryLeavesGivesItsLeadingBlanks) {
    // Starts with other text so that a result left unwritten would show.
    std::u16string out = u"x";
    Holder().TranslateText(Utf16("\u3000 「」、"), out, nullptr);
    // The ideographic space stays as it is here, while FirstSentence gives it back as a plain
    // space.
    EXPECT_EQ(out, Utf16("\u3000 "));
}

// Each target word names its source word by number, and its tag leads to a dictionary name. That
// name's position in the preference list becomes the dictionary id: general 0, mine 1, and other,
// which is not listed, kNone.
TEST_F(VendorSentencesTest, WordsAlignWithTheirDictionaries) {
    Script("sentence\t猫は魚です。\tThe cat is a fish.\n"
           "source-word\t1\t猫\t7\t名\n"
           "source-word\t2\tは\t8\t機能\n"
           "source-word\t3\t魚\t9\t名\n"
           "source-word\t4\tです。\t10\t\n"
           "target-word\t1\tThe cat \tgeneral(c1)\t1\t2\n"
           "target-word\t3\tis a fish\tmine(u1)\t3\t4\n"
           "target-word\t4\t.\tother(u2)\t0\t0\n"
           "tag\tc1\tgeneral\n"
           "tag\tu1\tmine\n"
           "tag\tu2\tother\n");
    std::u16string out;
    std::vector<SharedWordEntry> alignment;
    // The leading blank is put back on both sides and moves every position by one.
    Holder().TranslateText(Utf16(" 猫は魚です。"), out, &alignment);
    EXPECT_EQ(out, u" The cat is a fish.");
    // は has no target word and so no entry. Targets follow on from each other: "The cat " is 8
    // long from 1, "is a fish" 9 long from 9, "." at 18. The part of speech 名 gives 1 and an empty
    // one 0.
    EXPECT_EQ(Entries(alignment),
              (std::vector<Entry>{{1, 1, 1, 8, 0, 1, 0, 0},
                                  {3, 1, 9, 9, 1, 1, 0, 0},
                                  {4, 3, 18, 1, kNone, 0, 0, 0}}));
}

TEST_F(VendorSentencesTest, MarkersGoOverCharacterByCharacter) {
    // "ヤｰ" and "ヤｲ" hold the bytes 84 B0 and 84 B2 across two characters.
    std::u16string out;
    Holder().TranslateText(Utf16("ヤｰ┣猫┫ヤｲ"), out, nullptr);
    const std::vector<std::string> sent = SetSources();
    // Stops the test here if the call is missing, as sent[0] is read next.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "mt_set_src(1, \"" + Sjis("ヤｰ") + "\x81\xB2" + Sjis("猫") + "\x81\xB3" +
                           Sjis("ヤｲ") + "\")");
    EXPECT_EQ(WithVendorMarkers(Sjis("ヤｰヤｲ")), Sjis("ヤｰヤｲ"));
    EXPECT_EQ(WithVendorMarkers(Sjis("┣┫")), "\x81\xB2\x81\xB3");
}

// A pre-edit rule changes the text before the library sees it, so the library's word positions no
// longer fit the caller's text. One entry for the whole sentence replaces the word entries, and
// its target part of speech tells which rules ran.
TEST_F(VendorSentencesTest, EditRulesMakeOneWholeSentenceEntry) {
    const std::string canned = "sentence\t犬です。\tIt is a dog.\n"
                               "source-word\t1\t犬\t7\t名\n"
                               "target-word\t1\tIt is a dog.\t(c1)\t1\t2\n"
                               "tag\tc1\tgeneral\n";
    const struct {
        const char* name;
        bool post;
        std::u16string expected;
        std::uint32_t targetPartOfSpeech;
    } cases[] = {{"pre-edit", false, u"  It is a dog.", 65001},
                 {"pre- and post-edit", true, u"  It is a hound.", 65003}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same script serves both passes, and the exact list of mt_set_src calls below holds
        // for one pass only.
        fake_.reset();
        Script(canned);
        VendorEngineLock& holder = Holder();
        // The rule file has one line with fields split by tabs, and loading it answers 1.
        ASSERT_EQ(holder.Wrapper().PreEditRules().LoadFromBytes(
                      RuleBytes(u"1\t1\t\u732B\t1\t0\t\t1\t0\t0\t\u72AC\r\n")),  // 猫 to 犬
                  1);
        if (c.post) {
            // This rule works on the library's answer: the script still says dog and the result
            // says hound.
            ASSERT_EQ(holder.Wrapper().PostEditRules().LoadFromBytes(
                          RuleBytes(u"1\t1\t\t1\t0\tdog\t1\t0\t0\thound\r\n")),
                      1);
        }
        std::u16string out;
        std::vector<SharedWordEntry> alignment;
        holder.TranslateText(Utf16("  猫です。"), out, &alignment);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(CallsStartingWith(Log(), "mt_set_src"),
                  std::vector<std::string>{"mt_set_src(1, \"" + Sjis("  犬です。") + "\")"});
        // Both spans start after the two blanks. The source is 猫です。 with 4 characters; the target
        // is the rest of the result, 12 for the dog sentence and 14 for the hound one.
        EXPECT_EQ(Entries(alignment),
                  (std::vector<Entry>{{2, 4, 2, static_cast<std::uint32_t>(c.expected.size() - 2), kNone,
                                       0, c.targetPartOfSpeech, kWhole}}));
        // One holder serves both passes and keeps its rules, so they are cleared here and not left
        // to the next pass.
        holder.Wrapper().PreEditRules().Clear();
        holder.Wrapper().PostEditRules().Clear();
    }
}

// The 1 after the target in the script makes this an exact match. The entry spans all of both
// texts, 4 and 12 characters, and 65001 stands in the source part of speech, not in the target one
// as with edit rules.
TEST_F(VendorSentencesTest, AnExactMemoryMatchIsOneEntry) {
    Script("sentence\t猫です。\tIt is a cat.\t1\n");
    std::u16string out;
    std::vector<SharedWordEntry> alignment;
    Holder().TranslateText(Utf16("猫です。"), out, &alignment);
    EXPECT_EQ(out, u"It is a cat.");
    EXPECT_EQ(Entries(alignment), (std::vector<Entry>{{0, 4, 0, 12, kNone, 65001, 0, kWhole}}));
    EXPECT_EQ(CallsStartingWith(Log(), "mt_tm_find_str_ex"),
              std::vector<std::string>{"mt_tm_find_str_ex(1, 0, 100, \"" + Sjis("猫です。") + "\")"});
}

// The script's own target, "unused", must not appear; the similar sentence's target is taken, 11
// characters long. The source part of speech is 65087 for the scripted 85, where an exact match
// gives 65001.
TEST_F(VendorSentencesTest, AFuzzyMatchTakesTheSimilarTargetWhenNoneIsMade) {
    Script("sentence\t猫です。\tunused\t0\t85\t猫だ。\tIt's a cat.\n");
    std::u16string out;
    std::vector<SharedWordEntry> alignment;
    Holder().TranslateText(Utf16("猫です。"), out, &alignment);
    EXPECT_EQ(out, u"It's a cat.");
    EXPECT_EQ(Entries(alignment), (std::vector<Entry>{{0, 4, 0, 11, kNone, 65087, 0, kWhole}}));
}

// Positions count in the caller's text with its blank: 猫 is at 1, が at 2 and 鳴 at 3. Position 2
// lies inside 猫が and gives nothing, while 3 starts 鳴く.
TEST_F(VendorSentencesTest, AlternateWordsOnlyAtAWordsStart) {
    const std::string kMews = "sentence\t猫が鳴く\tThe cat mews\n"
           "source-word\t1\t猫が\t5\t名\n"
           "source-word\t2\t鳴く\t6\t動\n"
           "target-word\t1\tThe cat\t(c1)\t11\t12\n"
           "target-word\t2\tmews\t(u1)\t13\t14\n"
           "tag\tc1\tgeneral\n"
           "tag\tu1\tmine\n"
           "candidate\t2\tcries\t21\t22\t(c1)\n"
           "candidate\t2\tmeows\t23\t24\t(u1)\n";
    Script(kMews);
    EXPECT_TRUE(Holder().GetAlternateWords(Utf16(" 猫が鳴く "), 2, 0).empty());  // inside 猫が
    // Reset and load again, so that the second query starts from the same canned state as the
    // first.
    fake_.reset();
    Script(kMews);
    // The word now in the translation comes first, then the candidates in script order. The
    // next-to-last number follows the tag: 1 for u1 (mine), 0 for c1 (general).
    EXPECT_EQ(Holder().GetAlternateWords(Utf16(" 猫が鳴く "), 3, 0),
              (std::vector<AlternateWordRecord>{{Utf16("鳴く"), u"mews", 4, 0, 0, 1, 1},
                                                {Utf16("鳴く"), u"cries", 4, 0, 0, 0, 1},
                                                {Utf16("鳴く"), u"meows", 4, 0, 0, 1, 1}}));
    fake_.reset();
    Script("sentence\t猫が鳴く\tThe cat mews\n"
           "source-word\t2\t鳴く\t6\t動\n"
           "target-word\t2\tmews\t(u1)\t13\t14\n"
           "candidate\t2\tcries\t21\t22\t(c1)\n"
           "candidate\t2\tmeows\t23\t24\t(u1)\n");
    // The choice has to reach the library as exactly one memorize call; the reset above keeps
    // earlier calls out of the count.
    Holder().ChooseAlternateWord(Utf16("鳴く"), 0, 0, 2);
    EXPECT_EQ(CallsStartingWith(Log(), "mt_memorize_tw_preference").size(), 1u);
}

}  // namespace
}  // namespace pennaro::je::testing

namespace pennaro::je::testing {
namespace {

// A plain TEST, since the replacement needs neither the library nor a holder. ヤ is the bytes 83 84
// and ｰ is B0, so a search for the pair 84 B0 would hit the middle of 83 84 B0; stepping over
// whole characters avoids that.
TEST(VendorMarkers, AreReplacedCharacterByCharacter) {
    const struct {
        const char* name;
        std::string text, expected;
    } cases[] = {
        {"a marker alone", Sjis("┣"), "\x81\xB2"},
        {"the closing marker alone", Sjis("┫"), "\x81\xB3"},
        {"a marker after a double-byte character", Sjis("猫┣犬┫"),
         Sjis("猫") + "\x81\xB2" + Sjis("犬") + "\x81\xB3"},
        {"ヤｰ holds 84 B0 across two characters", Sjis("ヤｰ"), Sjis("ヤｰ")},
        {"ヤｲ holds 84 B2 across two characters", Sjis("ヤｲ"), Sjis("ヤｲ")},
        {"single-byte text", "abc", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithVendorMarkers(c.text), c.expected) << c.name;
}

// The first record is the ordinary translation and is left out, so three scripted records give two
// alternatives.
TEST_F(VendorSentencesTest, AlternateTranslationsAreTheRecordsAfterTheFirst) {
    Script("sentence\t猫が鳴く\tThe cat mews\n"
           "source-word\t1\t猫が\t5\t名\n"
           "target-word\t1\tThe cat\t(c1)\t0\t0\n"
           "tag\tc1\tgeneral\n"
           "sentence\t猫が鳴く\tThe cat cries\n"
           "source-word\t1\t猫が\t5\t名\n"
           "target-word\t1\tThe cat\t(c1)\t0\t0\n"
           "tag\tc1\tgeneral\n"
           "sentence\t猫が鳴く\tA cat mews\n"
           "source-word\t1\t猫が\t5\t名\n"
           "target-word\t1\tA cat\t(c1)\t0\t0\n"
           "tag\tc1\tgeneral\n");
    // Both lists start with old content to show that the call replaces it and does not add to it.
    std::vector<std::u16string> translations{u"left over"};
    std::vector<std::vector<SharedWordEntry>> alignments(3);
    // The marker at the end checks that this path also replaces markers before sending. The canned
    // records come back whatever text is sent.
    Holder().GetAlternateTranslations(5, Utf16("猫が鳴くヤｰ┣"), translations, alignments);
    EXPECT_EQ(translations, (std::vector<std::u16string>{u"The cat cries", u"A cat mews"}));
    ASSERT_EQ(alignments.size(), 2u);
    // The word length of an alternative's entries is its number.
    EXPECT_EQ(Entries(alignments[0]), (std::vector<Entry>{{0, 2, 0, 7, 0, 1, 0, 1}}));
    // "A cat" is 5 characters long, against 7 for "The cat", and belongs to the second
    // alternative, hence the last 2.
    EXPECT_EQ(Entries(alignments[1]), (std::vector<Entry>{{0, 2, 0, 5, 0, 1, 0, 2}}));
    EXPECT_EQ(SetSources(), std::vector<std::string>{"mt_set_src(1, \"" + Sjis("猫が鳴くヤｰ") + "\x81\xB2\")"});
    // At most four records are asked for.
    EXPECT_EQ(CallsStartingWith(Log(), "mt_exc_trans_mx"), std::vector<std::string>{"mt_exc_trans_mx(1, 0, 4)"});
}

// An alternative without text adds to neither list; after a pre-edit rule
// every alternative still comes, each with an empty alignment.
TEST_F(VendorSentencesTest, AlternateTranslationsStayParallelAndEditRulesEmptyTheirAlignments) {
    // The second record has an empty target, so the third is the one alternative that comes back.
    const std::string canned = "sentence\t犬が鳴く\tThe dog barks\n"
                               "sentence\t犬が鳴く\t\n"
                               "sentence\t犬が鳴く\tA dog barks\n"
                               "source-word\t1\t犬が\t5\t名\n"
                               "target-word\t1\tA dog\t(c1)\t0\t0\n"
                               "tag\tc1\tgeneral\n";
    for (const bool preEdit : {false, true}) {
        SCOPED_TRACE(preEdit ? "pre-edit" : "no rule");
        fake_.reset();
        Script(canned);
        VendorEngineLock& holder = Holder();
        if (preEdit) {
            ASSERT_EQ(holder.Wrapper().PreEditRules().LoadFromBytes(
                          RuleBytes(u"1\t1\t\u732B\t1\t0\t\t1\t0\t0\t\u72AC\r\n")),  // 猫 to 犬
                      1);
        }
        std::vector<std::u16string> translations;
        std::vector<std::vector<SharedWordEntry>> alignments;
        // With the rule loaded, 猫 is passed in and becomes 犬, so both passes ask for the canned
        // sentence.
        holder.GetAlternateTranslations(3, Utf16(preEdit ? "猫が鳴く" : "犬が鳴く"), translations, alignments);
        EXPECT_EQ(translations, std::vector<std::u16string>{u"A dog barks"});
        ASSERT_EQ(alignments.size(), 1u);
        if (preEdit) {
            EXPECT_TRUE(alignments[0].empty());
        } else {
            // The last number is 2 though this is the first alternative in the list: it counts
            // records after the first, including the one without text.
            EXPECT_EQ(Entries(alignments[0]), (std::vector<Entry>{{0, 2, 0, 5, 0, 1, 0, 2}}));
        }
        holder.Wrapper().PreEditRules().Clear();
    }
}

// A single record is the ordinary translation, with nothing after it.
TEST_F(VendorSentencesTest, AlternateTranslationsOfOneRecordOrPlainTextAreNone) {
    Script("sentence\t猫\tcat\n"
           "source-word\t1\t猫\t5\t名\n"
           "target-word\t1\tcat\t(c1)\t0\t0\n");
    std::vector<std::u16string> translations;
    std::vector<std::vector<SharedWordEntry>> alignments;
    Holder().GetAlternateTranslations(3, Utf16("猫"), translations, alignments);
    EXPECT_TRUE(translations.empty());
    EXPECT_TRUE(alignments.empty());
    Holder().GetAlternateTranslations(3, u"plain words", translations, alignments);
    Holder().GetAlternateTranslations(3, u"", translations, alignments);
    EXPECT_TRUE(translations.empty());
    // The one call comes from 猫; the plain and the empty text were answered without the library.
    EXPECT_EQ(CallsStartingWith(Log(), "mt_exc_trans_mx").size(), 1u);
}

}  // namespace
}  // namespace pennaro::je::testing
