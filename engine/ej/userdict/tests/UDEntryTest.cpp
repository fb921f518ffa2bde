/*
 * Checks how a user dictionary entry is stored, read, tidied, ordered and indexed. For the stored
 * layout, Record builds bytes by hand and ReadBytes passes them through a BytesSource into Read,
 * while StoredForm goes the other way and returns the bytes an entry writes. Only the first test
 * uses a real container; the others work in memory. The UTF-8 tests call the two conversion
 * functions directly, and the remaining ones set fields on an entry and look at what Normalize,
 * CompareUDEntries, Equals or InflectionKey makes of them. Each test builds its own entries, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "engine/ej/userdict/tests/UDEntryTestSupport.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using test::BytesSource;
using test::StoredForm;

constexpr std::uint32_t kKind = 0x2FAD0807;

// A stored record with the given part of speech, sub-type byte and
// always-use value, followed by twelve empty strings.
std::string Record(int pos, int subtype, std::uint32_t alwaysUse = 0) {
    std::string bytes(kUDEntryRecordSize, '\0');
    // The always-use value takes bytes 40 to 43, lowest byte first: 3 is stored as 03 00 00 00.
    for (int i = 0; i < 4; ++i) bytes[40 + i] = static_cast<char>(alwaysUse >> (8 * i));
    bytes[44] = static_cast<char>(pos);
    bytes[45] = static_cast<char>(subtype);
    // An empty string is stored as its ending zero alone, so these are 46 + 12 = 58 bytes.
    return bytes + std::string(12, '\0');
}

// Reads one entry from the start of the bytes. What Read throws passes through to the caller,
// which the EXPECT_THROW checks below depend on.
UDEntryInOSS_EX ReadBytes(const std::string& bytes) {
    BytesSource source(bytes);
    UDEntryInOSS_EX entry;
    entry.Read(source);
    return entry;
}

TEST(UDEntry, ANewEntryIsFiftyEightBytesInItsStreamAndReadsBackEmpty) {
    const std::string path = testing::MakeTestFolder("entry") + "/user.dic";
    UDEntryInOSS_EX fresh;
    fresh.SetGrossPOS(UserEntryPOS::Adverb);  // a new entry's 0 is no part of speech to read
    unsigned id = 0;
    {
        MultiStreamFile file(kKind, path, MultiStreamFile::kCreateNew);
        id = file.CreateStream();
        fresh.Write(file);
        file.CloseStream();
    }
    MultiStreamFile file(kKind, path, MultiStreamFile::kOpenExisting);
    file.OpenStream(id);
    // The buffer is larger than the entry, so extra bytes in the stream would show in the copied
    // count.
    std::string bytes(100, '\0');
    int copied = 0;
    file.Read(bytes.data(), 100, &copied);
    EXPECT_EQ(copied, 58);
    // The raw read above has used up the stream; opening it again lets the entry be read from its
    // first byte.
    file.OpenStream(id);
    UDEntryInOSS_EX back;
    back.Read(file);
    EXPECT_TRUE(back.Equals(fresh));
    EXPECT_EQ(back.AlwaysUse(), 0u);
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        EXPECT_EQ(back.LearningCount(i), 0);
        EXPECT_EQ(back.LearningFlags(i), 0u);
        EXPECT_TRUE(back.SourceForm(i).empty());
    }
    for (int i = 0; i < kUDEntrySemanticSlots; ++i) EXPECT_TRUE(back.Semantics(i).empty());
    EXPECT_TRUE(back.Translation().empty());
    EXPECT_TRUE(back.InflectedTranslation().empty());
    EXPECT_TRUE(back.Postposition(0).empty());
    EXPECT_TRUE(back.Postposition(1).empty());
    // A default entry can be written even though its part of speech, 0, would be refused on
    // reading, so only its size is checked.
    EXPECT_EQ(StoredForm(UDEntryInOSS_EX()).size(), 58u);
}

// The sub-type byte is judged by the part of speech beside it. Verbs take up to 9, prepositions
// and adjectives up to 2, and one more is corrupt. For a noun or a conjunction the byte is
// ignored, even at 7 or 255, and all three sub-types read as 0. Parts of speech 0 and 8 and an
// always-use value of 3 are corrupt whatever the rest holds.
TEST(UDEntry, RecordCodesAreCheckedOnReading) {
    enum Outcome { kReads, kCorrupt };
    const struct {
        int pos;
        int subtype;
        std::uint32_t alwaysUse;
        Outcome outcome;
        int verb, preposition, adjective;
    } rows[] = {
        {UserEntryPOS::Noun, 7, 0, kReads, 0, 0, 0},
        {UserEntryPOS::Verb, 9, 2, kReads, 9, 0, 0},
        {UserEntryPOS::Verb, 10, 0, kCorrupt, 0, 0, 0},
        {UserEntryPOS::Preposition, 2, 0, kReads, 0, 2, 0},
        {UserEntryPOS::Preposition, 3, 0, kCorrupt, 0, 0, 0},
        {UserEntryPOS::Adjective, 2, 1, kReads, 0, 0, 2},
        {UserEntryPOS::Adjective, 3, 0, kCorrupt, 0, 0, 0},
        {UserEntryPOS::Conjunction, 255, 0, kReads, 0, 0, 0},
        {0, 0, 0, kCorrupt, 0, 0, 0},
        {8, 0, 0, kCorrupt, 0, 0, 0},
        {UserEntryPOS::Noun, 0, 3, kCorrupt, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.pos << "/" << row.subtype << "/" << row.alwaysUse);
        const std::string bytes = Record(row.pos, row.subtype, row.alwaysUse);
        // The last three columns mean nothing in a corrupt row, as there is no entry to compare
        // them with.
        if (row.outcome == kCorrupt) {
            EXPECT_THROW(ReadBytes(bytes), CorruptUDFile);
            continue;
        }
        const UDEntryInOSS_EX entry = ReadBytes(bytes);
        EXPECT_EQ(entry.GrossPOS(), row.pos);
        EXPECT_EQ(entry.VerbSubtype(), row.verb);
        EXPECT_EQ(entry.PrepositionSubtype(), row.preposition);
        EXPECT_EQ(entry.AdjectiveSubtype(), row.adjective);
        EXPECT_EQ(entry.AlwaysUse(), row.alwaysUse);
    }
}

// The sizes stand on the edges of the layout: no bytes at all, one byte short of the 46-byte
// record, the record with no string after it, and everything but the zero that ends the twelfth
// string. A cut stream gives a different exception from a wrong code in a complete record.
TEST(UDEntry, AStreamEndingInsideTheRecordOrAStringIsBadFormat) {
    const std::string whole = Record(UserEntryPOS::Noun, 0);
    for (std::size_t size : {std::size_t{0}, std::size_t{45}, std::size_t{46}, std::size_t{57}}) {
        SCOPED_TRACE(size);
        BytesSource source(whole.substr(0, size));
        UDEntryInOSS_EX entry;
        EXPECT_THROW(entry.Read(source), UDEntryBadFormatException);
        EXPECT_EQ(source.Position(), size);  // never past the end
    }
    std::string unterminated = Record(UserEntryPOS::Noun, 0);
    // The length stays 58, but the last string has lost its ending zero, so reading runs into the
    // end of the stream.
    unterminated.back() = 'x';
    EXPECT_THROW(ReadBytes(unterminated), UDEntryBadFormatException);
}

TEST(UDEntry, NumbersAndStringsRoundTripInTheirStoredOrder) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Verb);
    entry.SetVerbSubtype(AdvancedVerbSubtype::VT_part_prep);
    entry.SetAlwaysUse(2);
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        // Negative counts, -1000 for slot 0 and -2000 for slot 1, show that the sign survives
        // storing.
        entry.SetLearningCount(i, -1000 * (i + 1));
        // The top four bits are set as well, to see that the flags are stored as a whole and not
        // reduced to the named one.
        entry.SetLearningFlags(i, 0xF0000000u | kUDEntryLearningStored | i);
        entry.SetSourceForm(i, u"form" + std::u16string(1, char16_t(u'0' + i)));
    }
    // Slot 1 stays empty between two filled slots. It must still take its place in the stream, or
    // the text of slot 2 would come back in slot 1.
    entry.SetSemantics(0, u"human");
    entry.SetSemantics(2, u"place vehicle");
    entry.SetTranslation(u"{我慢}s-");
    entry.SetInflectedTranslation(u"我慢する");
    entry.SetPostposition(0, u"を");
    entry.SetPostposition(1, u"に");
    const std::string bytes = StoredForm(entry);
    EXPECT_EQ(static_cast<unsigned char>(bytes[44]), UserEntryPOS::Verb);
    EXPECT_EQ(static_cast<unsigned char>(bytes[45]), AdvancedVerbSubtype::VT_part_prep);
    // The strings start right after the record, at byte 46. The length 6 is given because a string
    // built from the literal alone would stop before the zero that is being checked.
    EXPECT_EQ(bytes.substr(46, 6), std::string("form0\0", 6));
    const UDEntryInOSS_EX back = ReadBytes(bytes);
    EXPECT_TRUE(back.Equals(entry));
    EXPECT_EQ(back.AlwaysUse(), 2u);
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        EXPECT_EQ(back.LearningCount(i), -1000 * (i + 1));
        EXPECT_EQ(back.LearningFlags(i), 0xF0000000u | kUDEntryLearningStored | i);
    }
    EXPECT_EQ(StoredForm(back), bytes);
}

// A proper surrogate pair becomes one 4-byte form, while a surrogate without its partner is
// encoded like any other unit: 0xD800 gives ED A0 80. In the last row a low surrogate stands
// before a high one, which makes no pair, so two 3-byte forms are expected.
TEST(UDEntryUtf8, EachFormAndWhatItReadsBackAs) {
    // The bytes before the letter a are a separate literal because a hexadecimal escape takes in
    // every hex digit after it, and a is one.
    const struct {
        std::u16string text;
        std::string bytes;
        std::u16string readBack;
    } rows[] = {
        {u"rice", "rice", u"rice"},
        {u"炊飯器", "\xE7\x82\x8A\xE9\xA3\xAF\xE5\x99\xA8", u"炊飯器"},
        {u"é", "\xC3\xA9", u"é"},
        // A character outside the Basic Multilingual Plane keeps its surrogate pair.
        {u"\U00020BB7野家", "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6", u"\U00020BB7野家"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        // Lone surrogates take their own 3-byte forms and come back.
        {std::u16string(1, char16_t(0xD800)) + u"a", "\xED\xA0\x80" "a",
         std::u16string(1, char16_t(0xD800)) + u"a"},
        {std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80", std::u16string(1, char16_t(0xDC00))},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80",
         std::u16string{char16_t(0xDC00), char16_t(0xD800)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(WideToUtf8(row.text), row.bytes);
        EXPECT_EQ(Utf8ToWide(row.bytes), row.readBack);
    }
}

// The first byte decides how many bytes a form takes, and a bad form gives a single U+FFFD for all
// of them: F0 41 41 41 is consumed as four bytes, so only the z after it remains. A form that runs
// past the end of the text gives nothing, not even a replacement.
TEST(UDEntryUtf8, BytesThatAreNotUtf8ReadAsReplacementsOrAreCutAtTheEnd) {
    const struct {
        std::string bytes;
        std::u16string text;
    } rows[] = {
        {"\xF0\x41\x41\x41z", u"\uFFFDz"},        // 4-byte form with bad following bytes
        {"\xF5\x80\x80\x80", u"\uFFFD"},          // beyond U+10FFFF
        {"\xF0\x80\x80\x80", u"\uFFFD"},          // an overlong form below U+10000
        {"\xF8\x88\x80\x80\x80", u"\uFFFD"},      // 5-byte form
        {"\xFC\x84\x80\x80\x80\x80", u"\uFFFD"},  // 6-byte form
        {"a\xE3\x81", u"a"},                      // cut short: the rest is dropped
        {"a\xF0\xA0\xAE", u"a"},
        {"\x80", u"\u0080"},                      // a stray following byte stands for itself
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(Utf8ToWide(row.bytes), row.text);
    }
}

// A noun uses slots 0 and 1 only. Normalize empties slot 2 and zeroes its learning values with it,
// so that they can't be left attached to a missing form, and it also clears the verb sub-type, the
// second semantic label, the inflected translation and the postposition.
TEST(UDEntry, NormalizeDropsFormsThePartOfSpeechDoesNotUseWithTheirLearningData) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Noun);
    entry.SetVerbSubtype(AdvancedVerbSubtype::VT);
    // White space is trimmed at both ends, and the inner run of space, tab and space becomes one
    // space.
    entry.SetSourceForm(0, u"  rice \t cooker ");
    entry.SetSourceForm(1, u"rice cookers");
    entry.SetSourceForm(2, u"stray");
    entry.SetLearningCount(2, 4096);
    entry.SetLearningFlags(2, kUDEntryLearningStored);
    entry.SetLearningCount(1, 2048);
    entry.SetSemantics(0, u"artifact");
    entry.SetSemantics(1, u"human");
    entry.SetInflectedTranslation(u"炊いた");
    entry.SetPostposition(0, u"を");
    entry.Normalize();
    EXPECT_EQ(entry.SourceForm(0), u"rice cooker");
    EXPECT_EQ(entry.SourceForm(1), u"rice cookers");
    EXPECT_TRUE(entry.SourceForm(2).empty());
    EXPECT_EQ(entry.LearningCount(2), 0);
    EXPECT_EQ(entry.LearningFlags(2), 0u);
    // Slot 1 is still in use, so its learning count must survive the clearing of slot 2.
    EXPECT_EQ(entry.LearningCount(1), 2048);
    EXPECT_EQ(entry.VerbSubtype(), 0);
    EXPECT_EQ(entry.Semantics(0), u"artifact");
    EXPECT_TRUE(entry.Semantics(1).empty());
    EXPECT_TRUE(entry.InflectedTranslation().empty());
    EXPECT_TRUE(entry.Postposition(0).empty());
}

// The ideographic space U+3000 is trimmed like a space, tab or line end, but a space inside the
// translation stays. A text of white space alone becomes empty.
TEST(UDEntry, NormalizeTrimsTranslationsAndKeepsWhatCodePage932Lacks) {
    const struct {
        std::u16string given;
        std::u16string tidy;
    } rows[] = {
        {u"\u3000炊飯器\u3000", u"炊飯器"},
        {u" \t\u3000炊飯 器 \r\n", u"炊飯 器"},
        {u"\u3000\U00020BB7野家 ", u"\U00020BB7野家"},
        {u"\u3000 ", u""},
    };
    for (const auto& row : rows) {
        UDEntryInOSS_EX entry;
        // A verb keeps its inflected translation, so both fields can be checked for the same
        // trimming; Normalize would empty it for a noun.
        entry.SetGrossPOS(UserEntryPOS::Verb);
        entry.SetVerbSubtype(AdvancedVerbSubtype::VT);
        entry.SetPrepositionSubtype(PrepositionType::Adverbish);
        entry.SetTranslation(row.given);
        entry.SetInflectedTranslation(row.given);
        entry.Normalize();
        EXPECT_EQ(entry.Translation(), row.tidy);
        EXPECT_EQ(entry.InflectedTranslation(), row.tidy);
        EXPECT_EQ(entry.VerbSubtype(), AdvancedVerbSubtype::VT);
        EXPECT_EQ(entry.PrepositionSubtype(), 0);
    }
}

UDEntryInOSS_EX NounEntry(std::u16string singular, std::u16string translation = u"x") {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Noun);
    entry.SetSourceForm(0, std::move(singular));
    entry.SetTranslation(std::move(translation));
    return entry;
}

// The leader decides first: "look up" precedes "lookout" because a space sorts before the letter
// o. With the same leader the adverb comes before the noun, and two nouns are then told apart by
// their translations, a before b.
TEST(UDEntry, TheOrderOfEntries) {
    // Each entry of the list comes before the next one.
    UDEntryInOSS_EX adverb;
    adverb.SetGrossPOS(UserEntryPOS::Adverb);
    adverb.SetSourceForm(0, u"lookout");
    UDEntryInOSS_EX leaderLater;  // its leader is its plural
    leaderLater.SetGrossPOS(UserEntryPOS::Noun);
    leaderLater.SetSourceForm(1, u"lookouts");
    const UDEntryInOSS_EX ordered[] = {
        NounEntry(u""),           NounEntry(u"Look up"), NounEntry(u"look up"),
        adverb,                   NounEntry(u"lookout", u"a"), NounEntry(u"lookout", u"b"),
        leaderLater,
    };
    // Compares every pair in both directions, not just neighbours, so an order that contradicts
    // itself further along the list is noticed as well.
    for (std::size_t i = 0; i < std::size(ordered); ++i) {
        EXPECT_EQ(CompareUDEntries(ordered[i], ordered[i]), 0) << i;
        for (std::size_t j = i + 1; j < std::size(ordered); ++j) {
            EXPECT_LT(CompareUDEntries(ordered[i], ordered[j]), 0) << i << " " << j;
            EXPECT_GT(CompareUDEntries(ordered[j], ordered[i]), 0) << i << " " << j;
        }
    }
}

// CompareUDEntries must agree with Equals: 0 for entries that differ only in learning data or the
// always-use value, and something else once a postposition differs.
TEST(UDEntry, EqualsIgnoresLearningDataAndTheAlwaysUseSetting) {
    UDEntryInOSS_EX a = NounEntry(u"mouse");
    UDEntryInOSS_EX b = a;
    b.SetLearningCount(0, 99);
    b.SetLearningFlags(0, kUDEntryLearningStored);
    b.SetAlwaysUse(1);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(CompareUDEntries(a, b), 0);
    b.SetPostposition(1, u"に");
    EXPECT_TRUE(a.Differs(b));
    EXPECT_NE(CompareUDEntries(a, b), 0);
}

TEST(UDEntry, ChangesClearTheCachedVerdict) {
    UDEntryInOSS_EX entry = NounEntry(u"mouse");
    // Plants the verdict without validating, so that the test depends only on the setters that
    // clear it.
    entry.SetValidationResult(true);
    EXPECT_TRUE(entry.IsValidated());
    // Even a learning count clears the verdict, although Equals ignores it.
    entry.SetLearningCount(0, 1);
    EXPECT_FALSE(entry.IsValidated());
    entry.SetValidationResult(true);
    entry.SetSourceForm(1, u"mice");
    EXPECT_FALSE(entry.IsValidated());
    EXPECT_EQ(entry.HeadFormIndex(), 0);
    // The head form is the first slot that is not empty, so emptying slot 0 passes the role to
    // slot 1.
    entry.SetSourceForm(0, u"");
    EXPECT_EQ(entry.HeadFormIndex(), 1);
}

// One word is dropped for a sub-type with a particle or a preposition, and two for one with both.
// The words go only if something is left in front: "put up with" becomes "put", but "looked up"
// stays whole under VT_part_prep, and "look" under VT_part. VI_part also keeps "looked up" whole,
// unlike VT_part.
TEST(UDEntry, TheIndexTextOfAFormLeavesOutItsTrailingParticleWords) {
    const struct {
        int pos;
        int subtype;
        std::u16string form;
        std::u16string key;
    } rows[] = {
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VT, u"looked up", u"looked up"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VT_prep, u"looked up", u"looked"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VT_part, u"looked up", u"looked"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VT_part_prep, u"looked up", u"looked up"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VT_part_prep, u"put up with", u"put"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VI, u"looked up", u"looked up"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VI_prep, u"looked up", u"looked"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VI_part, u"looked up", u"looked up"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VI_part_prep, u"looked up", u"looked up"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VI_part_prep, u"got on with", u"got"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VReporting, u"looked up", u"looked up"},
        {UserEntryPOS::Verb, AdvancedVerbSubtype::VT_part, u"look", u"look"},
        {UserEntryPOS::Adjective, AdjectiveType::Adj_prep, u"fond of", u"fond"},
        {UserEntryPOS::Adjective, AdjectiveType::Adj_plain, u"fond of", u"fond of"},
        {UserEntryPOS::Noun, 0, u"rice cooker", u"rice cooker"},
    };
    for (const auto& row : rows) {
        UDEntryInOSS_EX entry;
        entry.SetGrossPOS(row.pos);
        if (row.pos == UserEntryPOS::Verb) entry.SetVerbSubtype(row.subtype);
        if (row.pos == UserEntryPOS::Adjective) entry.SetAdjectiveSubtype(row.subtype);
        // Slot 1 is filled and slot 0 left empty, so the key has to come from the slot asked for
        // and not from the head form.
        entry.SetSourceForm(1, row.form);
        EXPECT_EQ(entry.InflectionKey(1), row.key) << row.pos << "/" << row.subtype;
    }
}

}  // namespace
}  // namespace pennaro
