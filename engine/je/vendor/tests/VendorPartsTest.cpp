// The library's parts on their own: file headers, names, error texts, the
// covering walk and the part-of-speech labels.
#include <gtest/gtest.h>

#include <set>

#include "engine/je/vendor/PartOfSpeechLabels.h"
#include "engine/je/vendor/SourceCovering.h"
#include "engine/je/vendor/VendorDictionaryFiles.h"
#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::je {
namespace {

using test::Sjis;

TEST(VendorFileFormat, HeadersOfEachKind) {
    const VendorFileKind kinds[] = {VendorFileKind::UserDictionary, VendorFileKind::DictionaryPriorities,
                                    VendorFileKind::DictionaryTemplates, VendorFileKind::Memory,
                                    VendorFileKind::MemoryIndex2, VendorFileKind::MemoryIndex3,
                                    VendorFileKind::MemoryIndex4};
    std::set<std::string> magics;
    for (VendorFileKind kind : kinds) {
        const std::string header = EmptyVendorFile(kind);
        ASSERT_EQ(header.size(), kVendorFileHeaderSize);
        EXPECT_EQ(header.substr(8), std::string("\x01\x00\x00\x00", 4));
        magics.insert(header.substr(0, 8));
        EXPECT_EQ(CheckVendorFileHeader(header, kind), kVendorSuccess);
        // Content after the header belongs to later versions' readers.
        EXPECT_EQ(CheckVendorFileHeader(header + "more", kind), kVendorSuccess);
        for (VendorFileKind other : kinds)
            if (other != kind) {
                EXPECT_EQ(CheckVendorFileHeader(header, other), kBadFileMagic);
            }
    }
    EXPECT_EQ(magics.size(), std::size(kinds));

    const std::string jud = EmptyVendorFile(VendorFileKind::UserDictionary);
    const struct {
        std::string bytes;
        int code;
    } cases[] = {
        // A user dictionary with entries is version 2; 3 is later.
        {jud.substr(0, 8) + std::string("\x02\x00\x00\x00", 4), kVendorSuccess},
        {jud.substr(0, 8) + std::string("\x03\x00\x00\x00", 4), kNewerFileVersion},
        {jud.substr(0, 8) + std::string("\x00\x00\x00\x01", 4), kNewerFileVersion},
        {jud.substr(0, 8) + std::string("\x00\x00\x00\x00", 4), kNewerFileVersion},
        {jud.substr(0, 11), kFileUnreadable},
        {"", kFileUnreadable},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckVendorFileHeader(c.bytes, VendorFileKind::UserDictionary), c.code);
    // A memory with pairs is version 2 too; the other kinds are version 1 alone.
    const std::string memory = EmptyVendorFile(VendorFileKind::Memory);
    EXPECT_EQ(CheckVendorFileHeader(memory.substr(0, 8) + std::string("\x02\x00\x00\x00", 4), VendorFileKind::Memory),
              kVendorSuccess);
    EXPECT_EQ(CheckVendorFileHeader(memory.substr(0, 8) + std::string("\x03\x00\x00\x00", 4), VendorFileKind::Memory),
              kNewerFileVersion);
    const std::string pri = EmptyVendorFile(VendorFileKind::DictionaryPriorities);
    EXPECT_EQ(CheckVendorFileHeader(pri.substr(0, 8) + std::string("\x02\x00\x00\x00", 4),
                                    VendorFileKind::DictionaryPriorities),
              kNewerFileVersion);
}

TEST(VendorDictionaryFiles, NamesAndTheirComparison) {
    const struct {
        std::string name;
        bool valid;
    } names[] = {
        {"transac", true}, {"_PENNAROUSER_", true}, {Sjis("医学辞書"), true}, {"a b", true},
        {"", false},       {".", false},            {"..", false},            {"a/b", false},
        {"a\\b", false},   {"c:x", false},          {"a\tb", false},          {"\x82", false},
        {"\x85\x40", false},  // a code without a character
    };
    for (const auto& n : names) EXPECT_EQ(IsValidDictionaryName(n.name), n.valid) << n.name;

    EXPECT_TRUE(EqualIgnoringAsciiCase("Transac", "TRANSAC"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("transac", "transa"));
    // "ア" is 0x83 0x41: its trail byte is no letter A.
    EXPECT_TRUE(EqualIgnoringAsciiCase(Sjis("アx"), Sjis("アX")));
    EXPECT_FALSE(EqualIgnoringAsciiCase(Sjis("ア"), "\x83\x61"));
    EXPECT_EQ(NativePath(Sjis("辞書/a")), "辞書/a");
}

TEST(VendorErrors, EveryCodeHasItsOwnText) {
    const int codes[] = {kVendorSuccess, kDictionaryExists, kMemoryExists, kVendorInternalError,
                         kLibraryNotInitialized, kBadSettingsRecord, kJePathMissing, kJePathFolderMissing,
                         kSystemDataFileMissing, kUserFolderMissing, kNoSuchContext, kUnsupportedContext,
                         kUnknownEnvironmentName, kEnvironmentValueNotAllowed, kDictionaryNotFound,
                         kTooManyDictionaries, kMemoryNotFound, kBadDictionaryName, kBadFileMagic,
                         kNewerFileVersion, kFileUnreadable, kFileNotCreated, kSystemDictionaryUnusable, kClauseRulesUnusable,
                         kNotAvailableYet, kNotSupported,
                         kInvalidArgument, kEntryTextInvalid, kEntryDelimiterInField,
                         kEntryNotInDictionary, kEntryAlreadyInDictionary, kUserDictionaryDamaged,
                         kMemoryPairNotInMemory, kMemoryDamaged};
    std::set<std::string> texts;
    const std::string unknown = VendorErrorMessage(-1);
    EXPECT_FALSE(unknown.empty());
    for (int code : codes) {
        const std::string& text = VendorErrorMessage(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text, unknown) << code;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(codes));
    EXPECT_EQ(VendorErrorMessage(kJePathMissing).find("JEPATH") != std::string::npos, true);
}

TEST(SourceCovering, WalksTheSourceAsTheWordMatchesIt) {
    const struct {
        std::u16string source, word;
        std::size_t count, consumed, skipped;
    } cases[] = {
        {u"日本語です", u"日本語", 3, 3, 0},
        {u"日本語", u"日本語です", 3, 3, 0},          // the source runs out first
        {u"\u2500\u2500x", u"\uFF0D\uFF0D", 2, 2, 0},  // box bar stands for the minus
        {u"\tA", u"XA", 2, 2, 0},                      // TAB stands for anything
        {u"\u309Ba", u"\u309Ba", 2, 2, 0},
        {u"\u309Ca", u"za", 2, 2, 0},
        {u"a b", u"ab", 3, 2, 1},                      // extra source characters are skipped
        {u"abc", u"aXc", 3, 1, 2},                     // a character the source lacks swallows the rest
        {u"", u"a", 0, 0, 0},
        {u"abc", u"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const SourceCovering covering = CoverSource(c.source, c.word);
        EXPECT_EQ(covering.count, c.count);
        EXPECT_EQ(covering.wordConsumed, c.consumed);
        EXPECT_EQ(covering.skipped, c.skipped);
        EXPECT_EQ(CoveringCount(c.source, c.word), c.count);
    }
}

TEST(PartOfSpeechLabels, FirstMatchingRuleWins) {
    const struct {
        std::u16string label;
        int code;
    } cases[] = {
        {u"", 0},       {u"名", 1},     {u"固名", 2},   {u"人固", 2},   {u"サ名", 3},   {u"両名", 3},
        {u"動", 4},     {u"五段", 4},   {u"下一", 4},   {u"上一", 4},   {u"か変", 4},   {u"さ変", 4},
        {u"形", 5},     {u"形動", 6},   {u"容", 6},     {u"副", 7},     {u"副詞", 7},   {u"接続", 8},
        {u"接", 8},     {u"連体", 9},   {u"連用", 9},   {u"接頭", 11},  {u"頭辞", 11},  {u"別尾", 13},
        {u"接尾", 12},  {u"尾辞", 12},  {u"冠", 10},    {u"機能", 14},  {u"名詞", 0},   {u"noun", 0},
        {u"形容", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PartOfSpeechCodeOfLabel(c.label), c.code);
}

}  // namespace
}  // namespace pennaro::je
