// The compound-file checker over files built here byte by byte: a small
// valid file (one allocation sector, a directory, a mini stream holding a
// short stream, and a long stream in sectors of its own) reads back, and
// each kind of damage is refused with its storage code.
#include <gtest/gtest.h>

#include <functional>

#include "platform/com/storage/CompoundFileCheck.h"

namespace pennaro::compound_file {
namespace {

constexpr std::uint32_t S = 512;
constexpr std::uint32_t kBigSize = 5000;  // ten sectors

struct File {
    std::vector<std::uint8_t> b;
    static std::size_t Sec(std::uint32_t n) { return S + static_cast<std::size_t>(n) * S; }
    void P16(std::size_t o, std::uint16_t v) {
        b[o] = static_cast<std::uint8_t>(v);
        b[o + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void P32(std::size_t o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[o + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Fat(std::uint32_t i, std::uint32_t v) { P32(Sec(0) + i * 4, v); }
    void MiniFat(std::uint32_t i, std::uint32_t v) { P32(Sec(2) + i * 4, v); }
    std::size_t EntryAt(std::uint32_t i) const { return Sec(1) + i * 128; }
    void Entry(std::uint32_t i, std::u16string_view name, std::uint8_t type, std::uint32_t left, std::uint32_t right,
               std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        const std::size_t o = EntryAt(i);
        for (std::size_t k = 0; k < name.size(); ++k) P16(o + k * 2, name[k]);
        P16(o + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
        b[o + 66] = type;
        b[o + 67] = 1;
        P32(o + 68, left);
        P32(o + 72, right);
        P32(o + 76, child);
        P32(o + 116, start);
        P32(o + 120, size);
    }
};

// Sectors: 0 the allocation table, 1 the directory, 2 the mini table, 3 the
// mini stream, 4-13 the long stream "Big". Entries: the root, "Contents"
// (5 bytes in the mini stream) and "Big" (its left sibling).
File Valid() {
    File f;
    f.b.assign(S + 14 * S, 0);
    for (std::size_t i = 0; i < 8; ++i) f.b[i] = kSignature[i];
    f.P16(24, 0x003E);
    f.P16(26, 3);
    f.P16(28, 0xFFFE);
    f.P16(30, 9);
    f.P16(32, 6);
    f.P32(44, 1);           // allocation sectors
    f.P32(48, 1);           // the directory's first sector
    f.P32(56, 4096);        // the mini stream cutoff
    f.P32(60, 2);           // the mini table's first sector
    f.P32(64, 1);           // and its count
    f.P32(68, kEndOfChain); // no extension sectors
    f.P32(72, 0);
    f.P32(76, 0);  // the allocation table in sector 0
    for (std::uint32_t i = 1; i < 109; ++i) f.P32(76 + i * 4, kFreeSector);
    for (std::uint32_t i = 0; i < 128; ++i) {
        f.Fat(i, kFreeSector);
        f.MiniFat(i, kFreeSector);
    }
    f.Fat(0, kFatSector);
    f.Fat(1, kEndOfChain);
    f.Fat(2, kEndOfChain);
    f.Fat(3, kEndOfChain);
    for (std::uint32_t k = 4; k < 13; ++k) f.Fat(k, k + 1);
    f.Fat(13, kEndOfChain);
    f.MiniFat(0, kEndOfChain);
    f.Entry(0, u"Root Entry", 5, kNoStream, kNoStream, 1, 3, 64);
    f.Entry(1, u"Contents", 2, 2, kNoStream, kNoStream, 0, 5);
    f.Entry(2, u"Big", 2, kNoStream, kNoStream, kNoStream, 4, kBigSize);
    for (std::uint32_t i = 3; i < 4; ++i) {
        const std::size_t o = f.EntryAt(i);
        f.P32(o + 68, kNoStream);
        f.P32(o + 72, kNoStream);
        f.P32(o + 76, kNoStream);
    }
    const char hello[] = "Hello";
    for (std::size_t i = 0; i < 5; ++i) f.b[File::Sec(3) + i] = static_cast<std::uint8_t>(hello[i]);
    for (std::uint32_t i = 0; i < kBigSize; ++i) f.b[File::Sec(4) + i] = static_cast<std::uint8_t>(i * 7 + 1);
    return f;
}

TEST(CompoundFileCheckTest, AHandBuiltFileIsCheckedAndItsStreamsRead) {
    const File f = Valid();
    CheckedFile checked;
    ASSERT_EQ(Check(f.b, &checked), S_OK);
    EXPECT_EQ(checked.sectorSize, 512u);
    EXPECT_EQ(checked.sectorCount, 14u);
    ASSERT_EQ(checked.children[0].size(), 2u);
    // The tree's order: shorter names first.
    EXPECT_EQ(checked.entries[checked.children[0][0]].name, u"Big");
    EXPECT_EQ(checked.entries[checked.children[0][1]].name, u"Contents");
    // Names are found without regard to case.
    const std::uint32_t contents = FindChild(checked, 0, u"CONTENTS");
    ASSERT_EQ(contents, 1u);
    EXPECT_EQ(FindChild(checked, 0, u"Missing"), kNoStream);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadStream(f.b.data(), f.b.size(), checked, contents, &bytes), S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello");
    ASSERT_EQ(ReadStream(f.b.data(), f.b.size(), checked, FindChild(checked, 0, u"big"), &bytes), S_OK);
    ASSERT_EQ(bytes.size(), kBigSize);
    for (std::uint32_t i = 0; i < kBigSize; ++i) ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(i * 7 + 1)) << i;
    EXPECT_EQ(ReadStream(f.b.data(), f.b.size(), checked, 0, &bytes), STG_E_FILENOTFOUND);  // the root is no stream
}

TEST(CompoundFileCheckTest, NamesCompareShorterFirstThenByUpperCase) {
    EXPECT_LT(CompareNames(u"Zz", u"aaa"), 0);
    EXPECT_EQ(CompareNames(u"contents", u"CONTENTS"), 0);
    EXPECT_GT(CompareNames(u"b", u"A"), 0);
}

TEST(CompoundFileCheckTest, EachKindOfDamageIsRefusedWithItsCode) {
    const struct {
        const char* what;
        std::function<void(File&)> damage;
        HRESULT code;
    } rows[] = {
        {"a truncated header", [](File& f) { f.b.resize(300); }, STG_E_INVALIDHEADER},
        {"no signature", [](File& f) { f.b[0] = 'P'; }, STG_E_INVALIDHEADER},
        {"a wrong byte order mark", [](File& f) { f.P16(28, 0xFEFF); }, STG_E_INVALIDHEADER},
        {"a sector size of another version", [](File& f) { f.P16(30, 12); }, STG_E_INVALIDHEADER},
        {"more allocation sectors than the file has", [](File& f) { f.P32(44, 1000); }, STG_E_INVALIDHEADER},
        {"a loop in a sector chain", [](File& f) { f.Fat(13, 8); }, STG_E_DOCFILECORRUPT},
        {"a chain running past the file", [](File& f) { f.Fat(12, 40); }, STG_E_DOCFILECORRUPT},
        {"a stream starting past the file", [](File& f) { f.P32(f.EntryAt(2) + 116, 90); }, STG_E_DOCFILECORRUPT},
        {"a sector in two chains", [](File& f) { f.P32(f.EntryAt(2) + 116, 1); }, STG_E_DOCFILECORRUPT},
        {"a directory cycle", [](File& f) { f.P32(f.EntryAt(2) + 72, 1); }, STG_E_DOCFILECORRUPT},
        {"an entry its own sibling", [](File& f) { f.P32(f.EntryAt(1) + 68, 1); }, STG_E_DOCFILECORRUPT},
        {"a sibling out of range", [](File& f) { f.P32(f.EntryAt(1) + 72, 77); }, STG_E_DOCFILECORRUPT},
        {"a sibling that is no entry", [](File& f) { f.P32(f.EntryAt(1) + 72, 3); }, STG_E_DOCFILECORRUPT},
        {"a stream size longer than its chain", [](File& f) { f.P32(f.EntryAt(2) + 120, 6000); },
         STG_E_DOCFILECORRUPT},
        {"a short stream longer than its mini chain", [](File& f) { f.P32(f.EntryAt(1) + 120, 100); },
         STG_E_DOCFILECORRUPT},
        {"a mini sector past the mini stream", [](File& f) { f.P32(f.EntryAt(1) + 116, 5); }, STG_E_DOCFILECORRUPT},
        {"a name without its null", [](File& f) { f.P16(f.EntryAt(1) + 64, 8); }, STG_E_DOCFILECORRUPT},
        {"a name too long", [](File& f) { f.P16(f.EntryAt(1) + 64, 66); }, STG_E_DOCFILECORRUPT},
        {"no root entry first", [](File& f) { f.b[f.EntryAt(0) + 66] = 1; }, STG_E_DOCFILECORRUPT},
        {"an unknown entry type", [](File& f) { f.b[f.EntryAt(2) + 66] = 9; }, STG_E_DOCFILECORRUPT},
        {"the allocation sector not marked as such", [](File& f) { f.Fat(0, kEndOfChain); }, STG_E_DOCFILECORRUPT},
        {"a mini table count beyond its chain", [](File& f) { f.P32(64, 2); }, STG_E_DOCFILECORRUPT},
        {"the long stream's last sector cut off", [](File& f) { f.b.resize(File::Sec(13) + 100); },
         STG_E_DOCFILECORRUPT},
    };
    for (const auto& row : rows) {
        File f = Valid();
        row.damage(f);
        CheckedFile checked;
        EXPECT_EQ(Check(f.b, &checked), row.code) << row.what;
        // Nothing of a refused file is handed on.
        EXPECT_TRUE(checked.entries.empty()) << row.what;
    }
}

TEST(CompoundFileCheckTest, APlainFileHasNoSignature) {
    const std::string text = "just some text, not a compound file\n";
    EXPECT_FALSE(HasSignature(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    const File f = Valid();
    EXPECT_TRUE(HasSignature(f.b.data(), f.b.size()));
}

}  // namespace
}  // namespace pennaro::compound_file
