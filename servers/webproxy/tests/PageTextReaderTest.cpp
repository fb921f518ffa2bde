// The page reader over scripted bytes in every block split: each page
// decodes to the same UTF-16 however its bytes arrive.
#include "servers/webproxy/PageTextReader.h"

#include <gtest/gtest.h>

#include "platform/text/CharsetConversion.h"
#include "platform/text/CodePage.h"
#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/tests/ScriptedBytes.h"

namespace pennaro::testing {
namespace {

std::string Encoded(std::u16string_view text, std::string_view label) {
    const auto bytes = EncodeCharset(text, label);
    EXPECT_TRUE(bytes.has_value()) << label;
    return bytes.value_or(std::string());
}

std::string Utf8(std::u16string_view text) { return EncodeCodePage(text, 65001).value_or(""); }

std::u16string ReadAll(PageTextReader& reader) {
    std::u16string text;
    for (int pieces = 0; pieces < 100000; ++pieces) {
        const std::u16string piece = reader.ReadText();
        if (piece.empty()) return text;
        text += piece;
    }
    ADD_FAILURE() << "the reader never ended";
    return text;
}

bool IsWellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

constexpr char16_t kJapanese[] = u"日本語のページです。カタカナとひらがな、漢字。";
const std::string kShiftJisMeta = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";

struct ReaderCase {
    const char* label;
    std::string contentType;
    std::string bytes;
    std::u16string expected;
    bool html = true;
};

std::vector<ReaderCase> Cases() {
    const std::u16string jp = kJapanese;
    std::vector<ReaderCase> cases;
    cases.push_back({"Content-Type euc-jp", "text/html; charset=euc-jp", Encoded(u"<p>" + jp, "EUC-JP"), u"<p>" + jp});
    cases.push_back({"META Shift_JIS", "text/html", kShiftJisMeta + Encoded(jp, "SHIFT_JIS"),
                     std::u16string(kShiftJisMeta.begin(), kShiftJisMeta.end()) + jp});
    cases.push_back({"ISO-2022-JP escapes across blocks", "text/html; charset=iso-2022-jp",
                     Encoded(u"a " + jp + u" b " + jp, "ISO-2022-JP"), u"a " + jp + u" b " + jp});
    cases.push_back({"ISO-2022-JP sniffed", "text/html", Encoded(u"x" + jp, "ISO-2022-JP"), u"x" + jp});
    cases.push_back({"EUC-JP sniffed", "text/html", Encoded(u"<b>" + jp, "EUC-JP"), u"<b>" + jp});
    cases.push_back({"UTF-8 by Content-Type", "text/html; charset=UTF-8", Utf8(u"é " + jp + u" 😀"),
                     u"é " + jp + u" 😀"});
    cases.push_back({"a lead byte at a block end", "text/html; charset=shift_jis", Encoded(u"ab" + jp, "SHIFT_JIS"),
                     u"ab" + jp});
    cases.push_back({"UTF-16LE mark", "text/html", std::string("\xFF\xFE", 2) + Encoded(u"<p>" + jp + u"😀", "UTF-16LE"),
                     u"<p>" + jp + u"😀"});
    cases.push_back({"UTF-16BE mark", "text/html", std::string("\xFE\xFF", 2) + Encoded(u"<p>" + jp, "UTF-16BE"),
                     u"<p>" + jp});
    cases.push_back({"UTF-8 mark", "text/html", "\xEF\xBB\xBF" + Utf8(jp), jp});
    cases.push_back({"EF BB without BF", "text/html; charset=iso-8859-1", "\xEF\xBB" "abc", u"\u00EF\u00BBabc"});
    {
        const std::string head = "<html><head><title>A page</title>" + std::string(40, ' ');
        const std::string meta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=euc-jp\">";
        cases.push_back({"a META past a block end", "text/html", head + meta + Encoded(jp, "EUC-JP"),
                         std::u16string(head.begin(), head.end()) + std::u16string(meta.begin(), meta.end()) + jp});
    }
    cases.push_back({"Big5 split inside a character", "text/html; charset=big5", Encoded(u"中文網頁", "BIG5"),
                     u"中文網頁"});
    cases.push_back({"Big5 with a stray byte", "text/html; charset=big5",
                     Encoded(u"中文", "BIG5") + "\xFF" + Encoded(u"網頁", "BIG5"), u"中文\u30FB網頁"});
    cases.push_back({"Latin-1 without a charset", "text/html", "caf\xE9", u"caf\u00E9"});
    cases.push_back({"UTF-8 without a charset", "text/html", Utf8(u"café " + jp), u"café " + jp});
    cases.push_back({"plain text takes no META", "text/plain",
                     kShiftJisMeta + Utf8(u"é"), std::u16string(kShiftJisMeta.begin(), kShiftJisMeta.end()) + u"é",
                     false});
    return cases;
}

TEST(PageTextReader, EveryPageDecodesAlikeInEveryBlockSplit) {
    for (const ReaderCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        for (const bool available : {false, true}) {
            for (const auto& blocks : Splits(c.bytes)) {
                ScriptedBytes bytes(blocks, available);
                PageTextReader reader(bytes, ParseContentTypeCharset(c.contentType), c.html);
                const std::u16string text = ReadAll(reader);
                ASSERT_EQ(text, c.expected) << blocks.size() << " blocks, first " << blocks.front().size();
                ASSERT_TRUE(IsWellFormed(text));
            }
        }
    }
}

TEST(PageTextReader, TheCodePageIsSettledByTheFirstThatNamesOne) {
    struct Case {
        const char* label;
        std::string contentType;
        std::string bytes;
        std::int32_t codePage;
        bool known;
    };
    const Case cases[] = {
        {"Content-Type", "text/html; charset=euc-jp", "abc", 51932, true},
        {"no charset, ASCII only", "text/html", "abc", 1252, false},
        {"no charset, Latin-1", "text/html", "caf\xE9 au lait", 1252, true},
        {"no charset, UTF-8", "text/html", "caf\xC3\xA9", 65001, true},
        {"META", "text/html", kShiftJisMeta, 932, true},
        {"Content-Type before META", "text/html; charset=utf-8", kShiftJisMeta, 65001, true},
        {"a mark before the head's charset", "text/html; charset=iso-8859-1", std::string("\xFF\xFE" "a\0", 4), 1200, true},
        {"sniffed EUC-JP", "text/html", Encoded(kJapanese, "EUC-JP"), 51932, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedBytes bytes({c.bytes});
        PageTextReader reader(bytes, ParseContentTypeCharset(c.contentType), true);
        ReadAll(reader);
        EXPECT_EQ(reader.CodePage(), c.codePage);
        EXPECT_EQ(reader.CodePageKnown(), c.known);
    }
}

TEST(PageTextReader, AnUnfinishedTagIsHeldOnlySoLong) {
    // A "<" that no ">" follows: the text after it is still handed on once
    // more than the cap is waiting.
    const std::string page = "<" + std::string(PageTextReader::kMaxHeldTagBytes + 10, 'a');
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at < page.size(); at += 1000) blocks.push_back(page.substr(at, 1000));
    ScriptedBytes bytes(blocks);
    PageTextReader reader(bytes, std::nullopt, true);
    std::u16string first;
    while (first.empty()) first = reader.ReadText();
    EXPECT_LE(reader.BytesRead(), PageTextReader::kMaxHeldTagBytes + 2000);
    EXPECT_EQ(first.size() + ReadAll(reader).size(), page.size());
}

}  // namespace
}  // namespace pennaro::testing
