// Random entries of every part of speech and sub-type, with random UTF-16
// strings (supplementary characters and lone surrogates included), written to
// a container in one commit, read back and written again.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/tests/UDEntryTestSupport.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

constexpr std::uint32_t kKind = 0x2FAD0807;

// Makes 0 to 12 draws and appends one UTF-16 unit for each, or two for a supplementary character,
// so a text has at most 24 units. No draw gives a zero unit: it would end the stored string early,
// and the rest would be taken for the strings that follow.
std::u16string RandomText(std::mt19937& random) {
    std::u16string text;
    const int length = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < length; ++i) {
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(random));
            break;
        case 1:
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0x3040, 0x9FFF)(random));
            break;
        case 2: {  // a supplementary character as its surrogate pair
            const char32_t c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(random);
            // For U+20BB7 the offset is 0x10BB7: its upper ten bits, 0x42, give 0xD842 and its
            // lower ten, 0x3B7, give 0xDFB7.
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            break;
        }
        case 3:  // a lone surrogate, high or low
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(random));
            break;
        default:  // anything but the zero that ends a stored string
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(1, 0xFFFF)(random));
            break;
        }
    }
    return text;
}

// Fills every slot of an entry with values that reading accepts. A sub-type is set only for the
// part of speech it belongs to, because reading gives 0 for the others and such a value would not
// come back.
UDEntryInOSS_EX RandomEntry(std::mt19937& random) {
    UDEntryInOSS_EX entry;
    const int pos = std::uniform_int_distribution<int>(1, 7)(random);
    entry.SetGrossPOS(pos);
    if (pos == UserEntryPOS::Verb) entry.SetVerbSubtype(std::uniform_int_distribution<int>(0, 9)(random));
    if (pos == UserEntryPOS::Preposition)
        entry.SetPrepositionSubtype(std::uniform_int_distribution<int>(0, 2)(random));
    if (pos == UserEntryPOS::Adjective)
        entry.SetAdjectiveSubtype(std::uniform_int_distribution<int>(0, 2)(random));
    entry.SetAlwaysUse(std::uniform_int_distribution<std::uint32_t>(0, 2)(random));
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        // The generator yields the whole 32-bit range, so about half of the counts are negative.
        entry.SetLearningCount(i, static_cast<std::int32_t>(random()));
        entry.SetLearningFlags(i, static_cast<std::uint32_t>(random()));
        entry.SetSourceForm(i, RandomText(random));
    }
    for (int i = 0; i < kUDEntrySemanticSlots; ++i) entry.SetSemantics(i, RandomText(random));
    entry.SetTranslation(RandomText(random));
    entry.SetInflectedTranslation(RandomText(random));
    for (int i = 0; i < kUDEntryPostpositionSlots; ++i) entry.SetPostposition(i, RandomText(random));
    return entry;
}

TEST(UDEntryRoundTrip, TenThousandRandomEntriesThroughAContainer) {
    const std::string path = testing::MakeTestFolder("roundtrip") + "/user.dic";
    // A fixed seed repeats the same entries on each run with the same standard library.
    std::mt19937 random(7201);
    std::vector<UDEntryInOSS_EX> entries;
    std::vector<unsigned> ids;
    {
        MultiStreamFile file(kKind, path, MultiStreamFile::kCreateNew);
        file.CloseStream();
        file.BeginChangeBatch();
        for (int i = 0; i < 10000; ++i) {
            entries.push_back(RandomEntry(random));
            // ids[i] belongs to entries[i]; the reading loop relies on the two lists growing
            // together.
            ids.push_back(file.CreateStream());
            entries.back().Write(file);
            file.CloseStream();
        }
        file.EndChangeBatch();
    }
    // The writing object is gone by now, so the entries come from the stored container and not
    // from anything it held in memory.
    MultiStreamFile file(kKind, path, MultiStreamFile::kOpenExisting);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        file.OpenStream(ids[i]);
        UDEntryInOSS_EX back;
        back.Read(file);
        // Equals leaves out the learning data and the always-use value, so those are compared one
        // by one below.
        ASSERT_TRUE(back.Equals(entries[i])) << i;
        ASSERT_EQ(back.AlwaysUse(), entries[i].AlwaysUse()) << i;
        for (int f = 0; f < kUDEntryFormSlots; ++f) {
            ASSERT_EQ(back.LearningCount(f), entries[i].LearningCount(f)) << i;
            ASSERT_EQ(back.LearningFlags(f), entries[i].LearningFlags(f)) << i;
        }
        // Writes both entries again and compares the bytes, which also shows that reading lost
        // nothing that is stored.
        ASSERT_EQ(test::StoredForm(back), test::StoredForm(entries[i])) << i;
    }
}

}  // namespace
}  // namespace pennaro
