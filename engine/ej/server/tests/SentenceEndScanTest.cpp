// The scan behind both engines' FindNextEndsTimed over a finder of the
// test's own: where each pass starts, what a find that reads ahead leaves to
// the next pass, a position without a sentence, and a long text through the
// bounded buffer.
#include "engine/common/SentenceEndScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"

namespace pennaro::testing {
namespace {

using Ends = std::vector<UINT>;

// A sentence ends after '.'; a '#' (and with lineEndsFindNothing a line end)
// where a pass starts is a place where nothing is found (an end without
// text); every find reads three characters further than it uses, as a
// chain's look-ahead does.
std::u16string FindToFullStop(Producer& stream, std::uint32_t start, FindDetails& details,
                              std::vector<std::uint32_t>& starts, bool lineEndsFindNothing) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    stream.SetTokenIdAllocator(&allocator);
    stream.SetTokenTextTable(&texts);
    auto next = [&]() -> std::u16string {
        TokenId token = kNoTokenId;
        stream.Produce(token);
        if (TokenTypeOf(token) == TokenType::Eof) return {};
        return std::u16string(texts.TextOf(token));
    };
    starts.push_back(start);
    while (details.unitsSkipped < start) {
        const std::u16string c = next();
        if (c.empty()) return {};
        ++details.charactersSkipped;
        details.unitsSkipped += c == u"\n" ? details.lineFeedUnits : 1;
    }
    std::u16string text;
    for (;;) {
        const std::u16string c = next();
        if (c.empty()) return text;
        if ((c == u"#" || (lineEndsFindNothing && c == u"\n")) && text.empty()) {
            details.sentenceEnded = true;
            break;
        }
        text += c;
        if (c == u".") {
            details.sentenceEnded = true;
            break;
        }
    }
    for (int i = 0; i < 3; ++i) next();
    return text;
}

Ends Scan(const std::vector<std::u16string>& chunks, UINT startFrom,
          std::vector<std::uint32_t>* starts = nullptr, bool lineEndsFindNothing = false) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks.assign(chunks.begin(), chunks.end());
    std::vector<std::uint32_t> seen;
    const Ends ends = FindSentenceEndsWithin(
        static_cast<ITranslationSource*>(source.Get()), startFrom, 100000,
        [&](Producer& stream, std::uint32_t start, FindDetails& details) {
            return FindToFullStop(stream, start, details, seen, lineEndsFindNothing);
        });
    if (starts) *starts = seen;
    return ends;
}

TEST(SentenceEndScanTest, PassesTakeUpWhereTheSentenceBeforeEnded) {
    const struct {
        std::vector<std::u16string> chunks;
        UINT startFrom;
        Ends expected;
    } rows[] = {
        {{u"ab.cd.ef"}, 0, {3, 6}},
        {{u"ab.cd.ef."}, 0, {3, 6, 9}},
        {{u"ab.cd.ef."}, 3, {6, 9}},
        {{u"ab.cd.ef."}, 4, {6, 9}},
        {{u"ab.cd.ef."}, 9, {}},
        {{u"ab.cd.ef."}, 20, {}},
        {{}, 0, {}},
        // Nothing found where text is left: one character, then on.
        {{u"ab.#cd.##"}, 0, {3, 4, 7, 8, 9}},
        // Line breaks count two, however they come.
        {{u"a\nb.c\r\nd.e\rf."}, 0, {5, 10, 15}},
        {{u"a\r", u"\nb.c\r\nd.e\rf."}, 0, {5, 10, 15}},
        {{u"a\nb.c\r\nd.e\rf."}, 5, {10, 15}},
        // A start inside a line break is the position after it.
        {{u"ab.\r\ncd."}, 4, {8}},
        {{u"ab.\r\ncd."}, 5, {8}},
    };
    for (const auto& row : rows) {
        std::u16string all;
        for (const auto& chunk : row.chunks) all += chunk;
        EXPECT_EQ(Scan(row.chunks, row.startFrom), row.expected)
            << std::string(all.begin(), all.end()) << " from " << row.startFrom;
    }
}

// A line end where nothing is found moves the scan on by its two units.
TEST(SentenceEndScanTest, ALineEndWithoutASentenceCountsTwo) {
    EXPECT_EQ(Scan({u"ab.\n", u"#x."}, 3, nullptr, true), (Ends{5, 6, 8}));
    EXPECT_EQ(Scan({u"ab.\r", u"\n\rx."}, 0, nullptr, true), (Ends{3, 5, 7, 9}));
}

TEST(SentenceEndScanTest, OnlyTheFirstPassSkipsToTheStart) {
    std::vector<std::uint32_t> starts;
    EXPECT_EQ(Scan({u"ab.cd.ef."}, 3, &starts), (Ends{6, 9}));
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{3, 0, 0}));
}

// Far more text than the buffer keeps: every end in its place.
TEST(SentenceEndScanTest, ALongTextThroughTheBoundedBuffer) {
    std::vector<std::u16string> chunks;
    Ends expected;
    UINT at = 0;
    for (int i = 0; i < 300; ++i) {
        std::u16string chunk;
        for (int j = 0; j < 10; ++j) {
            const std::u16string sentence = u"abcdefg" + std::u16string(static_cast<std::size_t>(i % 7), u'x') + u".";
            chunk += sentence + u"\n";
            expected.push_back(at += static_cast<UINT>(sentence.size()));
            at += 2;  // the line break starts the next sentence
        }
        chunks.push_back(chunk);
    }
    EXPECT_EQ(Scan(chunks, 0), expected);
}

}  // namespace
}  // namespace pennaro::testing
