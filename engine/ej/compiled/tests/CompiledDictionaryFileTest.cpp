/*
 * Writes small sample dictionaries to byte strings and checks which of them CompiledDictionaryFile
 * opens and what reason it gives for a refusal. Most tests follow one path: Sample builds the
 * model, WriteFixtureDictionary turns it into bytes and fills in the offsets of its records, a
 * test overwrites a word or two, and OpenReason reports "opened" or the reason. Offsets are valid
 * only for the bytes of the same write, so both are made anew for each version. The damage cases
 * depend on the exact shape of Sample, so a change there can move or remove the word that a case
 * edits.
 */
#include "engine/ej/compiled/CompiledDictionaryFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/compiled/tests/CompiledFixture.h"

namespace pennaro {
namespace {

using namespace testing;

// F_GETFD fails with EBADF just when the number names no open descriptor. The number can be
// reused, so ask before anything else is opened, or a new file under the same number would look
// like the old one still open.
bool DescriptorClosed(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// Entry 0, "take", has one fine part of speech with a feature block, domain counts and two
// paraphrases. Entry 1, "took", has one that belongs to the group led by the first. The damage
// cases address these records by index, for example paraphrases[0][0][1] for the second paraphrase
// of "take".
FixtureDictionary Sample(CompiledFormatVersion version) {
    FixtureDictionary d;
    d.version = version;
    FixtureFinePOS take;
    take.pos = 12;
    take.featureBlock = ShortFeatureBlock("v", "", "____");
    take.domainCounts = {{{3, 7}}};
    FixtureParaphrase toru;
    toru.target = "toru";
    toru.note = "wo";
    toru.slots = SlotBlock({});
    toru.domains = {{1, 0, 0}};
    // The first paraphrase has slots, a note and a domain set, so the cases that damage those
    // blocks use it. The second keeps its defaults.
    take.paraphrases = {toru, {}};
    FixtureFinePOS took;
    // The pair is entry index and index within that entry, so {0, 0} makes the fine part of speech
    // of "take" the leader.
    took.leader = {{0, 0}};
    d.entries = {{"take", {take}}, {"took", {took}}};
    d.keys = {{"take", 0}, {"took", 1}};
    d.grammaticalForms = {"of"};
    // Only group 3 gets an item. The idiom cases find its table slot at byte 3 * 8 = 24 of the
    // table, with the list offset first and the count 4 bytes later.
    d.idioms = FixtureIdiomGroups{};
    (*d.idioms)[3] = {{"e-mail", 1}};
    return d;
}

// Returns the refusal's reason, or "opened" if the constructor succeeds. None of the expected
// reason pieces occurs in "opened", so a damaged file that is accepted fails the caller's search.
std::string OpenReason(const std::string& bytes, CompiledFormatVersion version) {
    int descriptor = OpenFixtureBytes(bytes);
    try {
        CompiledDictionaryFile file(descriptor, CompiledLayoutOf(version));
    } catch (const CorruptDictionary& e) {
        // An object whose constructor throws gets no destructor call, so the descriptor must
        // already have been released on the way out of the constructor.
        EXPECT_TRUE(DescriptorClosed(descriptor));
        // These refusals come from the bytes and not from a failed system call, so the error
        // number is 0. The file was passed as a descriptor, so there is no name to report either.
        EXPECT_EQ(e.ErrorNumber(), 0);
        EXPECT_EQ(e.FileName(), "");
        return e.Reason();
    }
    return "opened";
}

// The inner block ends the file object's life, which separates the two descriptor checks: still
// open while the object exists, closed once it is destroyed.
TEST(CompiledDictionaryFileTest, SoundFilesOfBothVersionsOpen) {
    for (auto version : {CompiledFormatVersion::k40, CompiledFormatVersion::k50}) {
        const std::string bytes = WriteFixtureDictionary(Sample(version));
        int descriptor = OpenFixtureBytes(bytes);
        {
            CompiledDictionaryFile file(descriptor, CompiledLayoutOf(version));
            EXPECT_EQ(file.FileSize(), bytes.size());
            EXPECT_EQ(file.Header().keyCount, 2u);
            EXPECT_EQ(file.Header().entryCount, 2u);
            EXPECT_FALSE(DescriptorClosed(descriptor));
        }
        EXPECT_TRUE(DescriptorClosed(descriptor));
    }
}

// Each version's file is opened with the other's layout. The refusal must come from the format
// text, before offsets are read by the wrong layout and give a misleading reason.
TEST(CompiledDictionaryFileTest, OtherVersionIsRefusedByItsFormatText) {
    EXPECT_NE(OpenReason(WriteFixtureDictionary(Sample(CompiledFormatVersion::k40)),
                         CompiledFormatVersion::k50)
                  .find("format text"),
              std::string::npos);
    EXPECT_NE(OpenReason(WriteFixtureDictionary(Sample(CompiledFormatVersion::k50)),
                         CompiledFormatVersion::k40)
                  .find("format text"),
              std::string::npos);
}

// One way to spoil a well-formed file. The edit works in place on the bytes and may also lengthen
// them; the reason is matched as a substring, so the offsets and record numbers in the full
// message may vary.
struct Damage {
    // Also becomes the test's name, so it must be unique and made of letters and digits only, as
    // GoogleTest requires.
    const char* name;
    std::function<void(std::string&, const FixtureOffsets&)> apply;
    const char* reason;  // a piece of the expected reason
};

// Test names and ctest lines show the case's name, not its bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class CompiledDamageTest : public ::testing::TestWithParam<Damage> {};

// Runs one damage on freshly written bytes of each version. The version is part of the failure
// message because both share one test name.
TEST_P(CompiledDamageTest, IsRefusedWithItsReason) {
    for (auto version : {CompiledFormatVersion::k40, CompiledFormatVersion::k50}) {
        FixtureOffsets offsets;
        std::string bytes = WriteFixtureDictionary(Sample(version), &offsets);
        GetParam().apply(bytes, offsets);
        const std::string reason = OpenReason(bytes, version);
        EXPECT_NE(reason.find(GetParam().reason), std::string::npos)
            << "reason: " << reason << " (version " << static_cast<int>(version) << ")";
    }
}

// An offset just past the end of the file, or at a last byte that is no
// terminator.
std::uint32_t AppendUnterminated(std::string& bytes) {
    // With a file of 500 bytes the new 'x' is byte 500 and the size becomes 501, so 500 is
    // returned. A text starting there reaches the end of the file without a zero byte. Offsets of
    // existing records stay valid because the file only grows at its end.
    bytes += 'x';
    return static_cast<std::uint32_t>(bytes.size() - 1);
}

// Header fields are addressed by fixed byte positions that hold for both versions, such as 70 for
// the entry list and 74 for its count; records are found through FixtureOffsets. Each edit must be
// caught by the check it is named for, since an earlier refusal would give another reason. The
// entry count 0x40000000 makes 2^32 bytes of 4-byte words, which 32-bit arithmetic would take for
// 0.
const Damage kDamages[] = {
    {"ShortHeader", [](std::string& b, const FixtureOffsets&) { b.resize(100); },
     "shorter than the header"},
    {"BadStamp", [](std::string& b, const FixtureOffsets&) { Put32(b, 64, 1); }, "stamp"},
    {"ZeroEntryList", [](std::string& b, const FixtureOffsets&) { Put32(b, 70, 0); },
     "entry list offset is 0"},
    {"ZeroKeyTexts", [](std::string& b, const FixtureOffsets&) { Put32(b, 90, 0); },
     "key text array offset is 0"},
    {"ZeroKeyEntries", [](std::string& b, const FixtureOffsets&) { Put32(b, 78, 0); },
     "key entry array offset is 0"},
    {"EntryCountTooLarge", [](std::string& b, const FixtureOffsets&) { Put32(b, 74, 0x40000000); },
     "the entry list of 1073741824 entries"},
    {"EntryListEndsEarly",
     [](std::string& b, const FixtureOffsets& o) { Put32(b, o.entryList + 4, 0); },
     "ends early, at entry 1"},
    {"EntryListUnterminated",
     [](std::string& b, const FixtureOffsets& o) { Put32(b, o.entryList + 8, o.entries[0]); },
     "does not end with a 0 word"},
    {"KeyCountTooLarge", [](std::string& b, const FixtureOffsets&) { Put32(b, 82, 0x10000000); },
     "key text array"},
    {"KeyWithoutEntry", [](std::string& b, const FixtureOffsets& o) { Put32(b, o.keyEntries, 0); },
     "key 0 names no entry record"},
    {"KeyEntryOutside",
     [](std::string& b, const FixtureOffsets& o) {
         // An entry record has at least two words, 8 bytes, and only 4 are left before the end.
         Put32(b, o.keyEntries + 4, static_cast<std::uint32_t>(b.size() - 4));
     },
     "the entry record named by key 1"},
    {"KeyTextUnterminated",
     [](std::string& b, const FixtureOffsets& o) { Put32(b, o.keyTexts + 4, AppendUnterminated(b)); },
     "key text 1 at"},
    {"HeadwordUnterminated",
     [](std::string& b, const FixtureOffsets& o) {
         // The headword's offset shares its word with other bits, which are kept so that the text
         // is the only thing wrong. The append does not touch existing bytes, so it does not
         // matter which operand is evaluated first.
         Put32(b, o.entries[1], (Get32(b, o.entries[1]) & ~kCompiledOffsetMask) | AppendUnterminated(b));
     },
     "the headword of the entry record at"},
    {"FinePOSArrayOutside",
     [](std::string& b, const FixtureOffsets& o) {
         // The count is stored from bit 25 up and the array offset below it. This asks for one
         // 4-byte pointer with only 2 bytes left.
         Put32(b, o.entries[0] + 4, (1u << 25) | static_cast<std::uint32_t>(b.size() - 2));
     },
     "the fine-part-of-speech array of the entry record at"},
    {"FinePOSPointerZero",
     [](std::string& b, const FixtureOffsets& o) {
         Put32(b, Get32(b, o.entries[0] + 4) & kCompiledOffsetMask, 0);
     },
     "names no fine-part-of-speech record"},
    {"FinePOSOwnerZero",
     [](std::string& b, const FixtureOffsets& o) {
         // Clears just the offset of the owning entry and keeps the bits above it.
         Put32(b, o.finePOSes[1][0], Get32(b, o.finePOSes[1][0]) & ~kCompiledOffsetMask);
     },
     "names no entry record"},
    {"FeatureBlockOutside",
     [](std::string& b, const FixtureOffsets& o) {
         // The same word also carries flags such as nextFlag and memberFlag, so only its offset
         // bits are replaced.
         Put32(b, o.finePOSes[0][0] + 8,
               (Get32(b, o.finePOSes[0][0] + 8) & ~kCompiledOffsetMask) |
                   static_cast<std::uint32_t>(b.size() - 10));
     },
     "the feature-strings block of"},
    {"ParaphraseCountTooLarge",
     [](std::string& b, const FixtureOffsets& o) {
         // Sets six count bits from bit 15 up. The count of 2 becomes 2 | 63 = 63, whose pointers
         // need 63 * 4 = 252 bytes, while the next line leaves the array only 100.
         Put32(b, o.finePOSes[0][0] + 12, Get32(b, o.finePOSes[0][0] + 12) | (63u << 15));
         Put32(b, o.finePOSes[0][0] + 16, static_cast<std::uint32_t>(b.size() - 100));
     },
     "the paraphrase array of"},
    {"ParaphrasePointerZero",
     [](std::string& b, const FixtureOffsets& o) {
         // Zeroes the second pointer of the array, so the check has to go past the sound first
         // one.
         Put32(b, Get32(b, o.finePOSes[0][0] + 16) + 4, 0);
     },
     "names no paraphrase record"},
    {"ParaphraseOwnerOutside",
     [](std::string& b, const FixtureOffsets& o) {
         Put32(b, o.paraphrases[0][0][0] + 4, static_cast<std::uint32_t>(b.size() - 8));
     },
     "the fine-part-of-speech record named by the paraphrase record at"},
    {"TargetTextUnterminated",
     [](std::string& b, const FixtureOffsets& o) {
         std::uint32_t at = o.paraphrases[0][0][1] + 8;
         Put32(b, at, (Get32(b, at) & ~kCompiledOffsetMask) | AppendUnterminated(b));
     },
     "the target text of the paraphrase record at"},
    {"SlotsOutside",
     [](std::string& b, const FixtureOffsets& o) {
         Put32(b, o.paraphrases[0][0][0] + 16, static_cast<std::uint32_t>(b.size() - 137));
     },
     "the semantic slots of"},
    {"NoteUnterminated",
     [](std::string& b, const FixtureOffsets& o) {
         Put32(b, o.paraphrases[0][0][0] + 20, AppendUnterminated(b));
     },
     "the note of"},
    {"DomainSetOutside",
     [](std::string& b, const FixtureOffsets& o) {
         Put32(b, o.paraphrases[0][0][0] + 24, static_cast<std::uint32_t>(b.size() - 7));
     },
     "the domain set of"},
    {"DomainCountsOutside",
     [](std::string& b, const FixtureOffsets& o) {
         // The list begins with a count byte, which is raised from one item to 200, more than the
         // remaining bytes can hold.
         std::uint32_t list = Get32(b, o.finePOSes[0][0] + 20) & kCompiledOffsetMask;
         b[list] = static_cast<char>(200);
     },
     "the domain-count items of"},
    {"ChainInACircle",
     [](std::string& b, const FixtureOffsets& o) {
         // The member points back at its leader.
         const CompiledLayout& layout = CompiledLayoutOf(
             Get32(b, 64) == 0x05D82A5D ? CompiledFormatVersion::k50 : CompiledFormatVersion::k40);
         std::uint32_t member = o.finePOSes[1][0];
         // The flag announces that a word for the next member is present. Without it the pointer
         // written below would not be followed.
         Put32(b, member + 8, Get32(b, member + 8) | layout.nextFlag);
         // The member has no domain counts, so its next pointer is in word 5, at byte 20, and not
         // in word 6 as in the leader. The chain now runs from "take" to "took" and back to
         // "take".
         Put32(b, member + 20, o.finePOSes[0][0]);
     },
     "runs in a circle"},
    {"ChainOutside",
     [](std::string& b, const FixtureOffsets& o) {
         // The leader keeps its counts, so its next member is in word 6.
         Put32(b, o.finePOSes[0][0] + 24, static_cast<std::uint32_t>(b.size() - 20));
     },
     "named by the group chain at"},
    {"LeaderIsAMember",
     [](std::string& b, const FixtureOffsets& o) {
         // The edit is not told the version, so the stamp at byte 64 selects the layout. The flag
         // bits must come from the layout the file will be opened with.
         const CompiledLayout& layout = CompiledLayoutOf(
             Get32(b, 64) == 0x05D82A5D ? CompiledFormatVersion::k50 : CompiledFormatVersion::k40);
         std::uint32_t leader = o.finePOSes[0][0];
         Put32(b, leader + 8, (Get32(b, leader + 8) | layout.memberFlag));
         // The word that held the paraphrase array offset now names "took" as leader, so "take"
         // and "took" each claim the other.
         Put32(b, leader + 16, o.finePOSes[1][0]);
     },
     "is itself a member"},
    {"GrammaticalFormsOutside",
     [](std::string& b, const FixtureOffsets&) { Put32(b, 106, 0x01000000); },
     "the grammatical-form word array"},
    {"IdiomTableOutside",
     [](std::string& b, const FixtureOffsets&) {
         // The table has 8-byte slots, and 32 bytes hold only four of them, fewer than the whole
         // table needs.
         Put32(b, 86, static_cast<std::uint32_t>(b.size() - 32));
     },
     "the idiom table"},
    {"IdiomItemsOutside",
     [](std::string& b, const FixtureOffsets& o) { Put32(b, o.idiomTable + 3 * 8 + 4, 1000000); },
     "the item list of idiom group 3"},
    {"IdiomTextUnterminated",
     [](std::string& b, const FixtureOffsets& o) {
         // Two steps lead to the text: the slot of group 3 gives the item list, and the first word
         // of that list is the text offset of item 0.
         Put32(b, Get32(b, o.idiomTable + 3 * 8), AppendUnterminated(b));
     },
     "the text of item 0 of idiom group 3"},
};

INSTANTIATE_TEST_SUITE_P(All, CompiledDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompiledDictionaryFileTest, FfFeatureBlockNeedsThreeTerminators) {
    FixtureDictionary d = Sample(CompiledFormatVersion::k50);
    d.entries[0].finePOSes[0].featureBlock = FfFeatureBlock("a", "", "b");
    FixtureOffsets offsets;
    std::string bytes = WriteFixtureDictionary(d, &offsets);
    // Shows that the block is accepted in its first place, so the later refusal can only come from
    // the move.
    EXPECT_EQ(OpenReason(bytes, CompiledFormatVersion::k50), "opened");
    // Moved to the end of the file, the block has only two zero bytes after it.
    bytes += std::string("\xFF" "a\0b\0c", 6);
    // The six bytes are 0xFF, a, 0, b, 0, c, and size - 6 is the offset of the 0xFF. The third
    // string runs into the end of the file.
    Put32(bytes, offsets.finePOSes[0][0] + 8,
          (Get32(bytes, offsets.finePOSes[0][0] + 8) & ~kCompiledOffsetMask) |
              static_cast<std::uint32_t>(bytes.size() - 6));
    EXPECT_NE(OpenReason(bytes, CompiledFormatVersion::k50).find("lacks terminators"),
              std::string::npos);
}

TEST(CompiledDictionaryFileTest, LongFormFeatureBlockMustFitWhole) {
    FixtureDictionary d = Sample(CompiledFormatVersion::k40);
    d.entries[0].finePOSes[0].featureBlock = LongFeatureBlock("a", "b", "c");
    FixtureOffsets offsets;
    std::string bytes = WriteFixtureDictionary(d, &offsets);
    EXPECT_EQ(OpenReason(bytes, CompiledFormatVersion::k40), "opened");
    // The first 75 bytes of a long-form block fit, the rest does not.
    bytes += std::string(80, 'q');
    // Points the block at the first of the 80 added bytes and keeps the upper bits of the word.
    Put32(bytes, offsets.finePOSes[0][0] + 8,
          (Get32(bytes, offsets.finePOSes[0][0] + 8) & ~kCompiledOffsetMask) |
              static_cast<std::uint32_t>(bytes.size() - 80));
    EXPECT_NE(OpenReason(bytes, CompiledFormatVersion::k40).find("feature-strings block"),
              std::string::npos);
}

TEST(CompiledDictionaryFileTest, SharedAndOverlappingArraysAreAccepted) {
    // Two entries share one fine-part-of-speech array; a third uses its tail.
    FixtureDictionary d;
    FixtureFinePOS fp;
    d.entries = {{"a", {fp, fp}}, {"b", {}}, {"c", {}}};
    d.keys = {{"a", 0}, {"b", 1}, {"c", 2}};
    FixtureOffsets offsets;
    std::string bytes = WriteFixtureDictionary(d, &offsets);
    const std::uint32_t array = Get32(bytes, offsets.entries[0] + 4) & kCompiledOffsetMask;
    // Count 2 with the same array offset gives entry 1 both pointers of entry 0. The next line
    // gives entry 2 count 1 from array + 4, which is the second pointer alone.
    Put32(bytes, offsets.entries[1] + 4, (2u << 25) | array);
    Put32(bytes, offsets.entries[2] + 4, (1u << 25) | (array + 4));
    EXPECT_EQ(OpenReason(bytes, CompiledFormatVersion::k50), "opened");
    // The tail shared with the third entry still gets checked when broken.
    Put32(bytes, array + 4, 0);
    // The zeroed word is the second pointer of entries 0 and 1 and the only one of entry 2.
    // Accepting shared arrays must not mean that their words go unchecked.
    EXPECT_NE(OpenReason(bytes, CompiledFormatVersion::k50).find("names no fine-part-of-speech"),
              std::string::npos);
}

}  // namespace
}  // namespace pennaro
