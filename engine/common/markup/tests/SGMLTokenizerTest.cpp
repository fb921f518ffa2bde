// The SGML tokenizer: markup, comments, atomic elements and characters cut
// out of the text however it arrives, control tokens kept in place, and
// every character taken in handed on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeErrors.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;
using markup_test::Tok;
using markup_test::Recorder;



using T = TokenType;
constexpr unsigned kStart = MarkupTokenType::SGMLStartTag;
constexpr unsigned kEnd = MarkupTokenType::SGMLEndTag;
constexpr unsigned kRef = MarkupTokenType::SGMLReference;
const Tok kBreak{T::TokenBreak, u""};

// One Word per character of the text.
std::vector<Tok> Chars(std::u16string_view text) {
    std::vector<Tok> out;
    for (char16_t c : text) out.push_back({T::Word, std::u16string(1, c)});
    return out;
}

std::vector<Tok> Join(std::initializer_list<std::vector<Tok>> parts) {
    std::vector<Tok> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}


// A chain of a list source and the tokenizer. The source tokens are given as
// (type, text); a text token is a Word.
class Piped {
public:
    explicit Piped(const std::vector<Tok>& source) {
        for (const Tok& t : source) {
            const TokenId id = allocator.NewToken(t.type);
            if (!t.text.empty()) texts.Put(id, t.text);
            sourceIds.push_back(id);
        }
        producer = std::make_unique<TokenListProducer>(sourceIds);
        tokenizer = std::make_unique<SGMLTokenizer>(producer.get(), &Html(), &allocator, &texts);
        tokenizer->SetMessages(&messages);
    }
    // The text cut into Words of at most size characters.
    static std::vector<Tok> InWords(std::u16string_view text, std::size_t size) {
        std::vector<Tok> out;
        for (std::size_t at = 0; at < text.size(); at += size) {
            out.push_back({T::Word, std::u16string(text.substr(at, size))});
        }
        return out;
    }

    std::vector<Tok> All() {
        std::vector<Tok> out;
        for (int guard = 0; guard < 1'000'000; ++guard) {
            TokenId id = 0;
            tokenizer->Produce(id);
            if (TokenTypeOf(id) == T::Eof) return out;
            ids.push_back(id);
            out.push_back({TokenTypeOf(id), std::u16string(texts.TextOf(id))});
        }
        ADD_FAILURE() << "no end";
        return out;
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    Recorder messages;
    std::vector<TokenId> sourceIds;
    std::vector<TokenId> ids;
    std::unique_ptr<TokenListProducer> producer;
    std::unique_ptr<SGMLTokenizer> tokenizer;
};

std::vector<Tok> Tokenize(std::u16string_view text, std::size_t wordSize = 1'000'000) {
    return Piped(Piped::InWords(text, wordSize)).All();
}

std::u16string Concatenated(const std::vector<Tok>& tokens) {
    std::u16string out;
    for (const Tok& t : tokens) out += t.text;
    return out;
}

TEST(SGMLTokenizer, CutsMarkupFromCharacters) {
    struct Case {
        std::u16string input;
        std::vector<Tok> output;
    };
    const Case cases[] = {
        {u"Hello <B>world</B>.",
         Join({Chars(u"Hello "), {{kStart, u"<B>"}}, Chars(u"world"), {{kEnd, u"</B>"}}, Chars(u".")})},
        // The line feed after a tag belongs to it; P breaks the text.
        {u"<P>\nText", Join({{{kStart, u"<P>\n"}, kBreak}, Chars(u"Text")})},
        {u"<a title='x>y'>", {{kStart, u"<a title='x>y'>"}}},
        {u"<a title=\"x>y\">z", Join({{{kStart, u"<a title=\"x>y\">"}}, Chars(u"z")})},
        // A double-quoted value with a line feed: scanned as characters, glued back.
        {u"<a title=\"x\ny\">z", Join({{{kStart, u"<a title=\"x\ny\">"}}, Chars(u"z")})},
        {u"<p class=\"a\nb\">x", Join({{{kStart, u"<p class=\"a\nb\">"}, kBreak}, Chars(u"x")})},
        {u"</b\n>x", Join({{{kEnd, u"</b\n>"}}, Chars(u"x")})},
        {u"&amp;", {{kRef, u"&amp;"}}},
        {u"&amp x", Join({{{kRef, u"&amp"}}, Chars(u" x")})},
        {u"&#160\nx", Join({{{kRef, u"&#160\n"}}, Chars(u"x")})},
        {u"&#x2014;&a.b-c;", {{kRef, u"&#x2014;"}, {kRef, u"&a.b-c;"}}},
        {u"&amp,", Chars(u"&amp,")},
        {u"& amp;&;&#;", Chars(u"& amp;&;&#;")},
        {u"<!-- a <b> c -->x", Join({{{kStart, u"<!-- a <b> c -->"}}, Chars(u"x")})},
        {u"<!---->", {{kStart, u"<!---->"}}},
        {u"<!-->", {{kStart, u"<!-->"}}},
        {u"<!-- open", {{kStart, u"<!-- open"}}},
        {u"a-->b", Chars(u"a-->b")},
        {u"<!DOCTYPE html>", {{kStart, u"<!DOCTYPE html>"}}},
        {u"<>\n</>", {{kStart, u"<>\n"}, {kEnd, u"</>"}}},
        {u"<a href=\"x\" [y>z]>", {{kStart, u"<a href=\"x\" [y>z]>"}}},
        // Not tags: a "<" with nothing after it, before "-" or a quote, and
        // "<" then characters that no ">" ends.
        {u"a <", Chars(u"a <")},
        {u"<-x", Chars(u"<-x")},
        {u"<\"x", Chars(u"<\"x")},
        {u"x < y", Chars(u"x < y")},
        // A tag may begin with a blank and hold a "<".
        {u"x < y<b>z", Join({Chars(u"x "), {{kStart, u"< y<b>"}}, Chars(u"z")})},
        // "--" cannot stand in a tag; the characters up to ">" are glued.
        {u"<b --x>y", Join({{{kStart, u"<b --x>"}}, Chars(u"y")})},
        {u"</b --x>y", Join({{{kEnd, u"</b --x>"}}, Chars(u"y")})},
        {u"<SCRIPT>if (a<b) x='</p>';</SCRIPT>",
         {{kStart, u"<SCRIPT>if (a<b) x='</p>';"}, kBreak, {kEnd, u"</SCRIPT>"}, kBreak}},
        // The inner element raises the depth to 2; its end tag lowers it to 1.
        {u"<script>w('<script>x</script>');</script>after",
         Join({{{kStart, u"<script>w('<script>x</script>');"}, kBreak, {kEnd, u"</script>"}, kBreak},
               Chars(u"after")})},
        {u"<style>p{}</STYLE>", {{kStart, u"<style>p{}"}, kBreak, {kEnd, u"</STYLE>"}, kBreak}},
        {u"<script>never closed", {{kStart, u"<script>never closed"}, kBreak}},
        // An atomic tag inside a comment leaves the comment; "-->" is then
        // plain and the gathered comment runs to the end.
        {u"<!-- <script>x</script> -->y", {{kStart, u"<!-- <script>x</script> -->y"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokenize(c.input), c.output) << ::testing::PrintToString(c.input);
        // However the text is cut into Words, the tokens are the same.
        for (std::size_t size : {1u, 2u, 3u, 7u}) {
            EXPECT_EQ(Tokenize(c.input, size), c.output)
                << ::testing::PrintToString(c.input) << " in Words of " << size;
        }
    }
}

TEST(SGMLTokenizer, ControlTokensKeepTheirPlaceInTheText) {
    const Tok stop{T::StopTranslating, u""};
    const Tok end{T::EndOfSentence, u""};
    // After ten characters: after the tokens of those characters.
    EXPECT_EQ(Piped({{T::Word, u"0123456789"}, stop, {T::Word, u"ab"}}).All(),
              Join({Chars(u"0123456789"), {stop}, Chars(u"ab")}));
    // Inside a tag split over two Words: after the tag.
    EXPECT_EQ(Piped({{T::Word, u"x<B"}, stop, {T::Word, u">y"}}).All(),
              Join({Chars(u"x"), {{kStart, u"<B>"}, stop}, Chars(u"y")}));
    // At the start, at the end, next to each other, around a Word without text.
    EXPECT_EQ(Piped({stop, {T::Word, u"a"}, end, {T::Word, u""}, stop, {T::Word, u"</p>"}, end}).All(),
              Join({{stop}, Chars(u"a"), {end, stop, {kEnd, u"</p>"}, kBreak, end}}));
    // Inside a comment and an atomic element: after the gathered token.
    EXPECT_EQ(Piped({{T::Word, u"<!-- a"}, end, {T::Word, u" -->b"}}).All(),
              Join({{{kStart, u"<!-- a -->"}, end}, Chars(u"b")}));
    EXPECT_EQ(Piped({{T::Word, u"<script>a"}, end, {T::Word, u"</script>"}}).All(),
              (std::vector<Tok>{{kStart, u"<script>a"}, kBreak, end, {kEnd, u"</script>"}, kBreak}));
    // A control token in a glued tag comes after it.
    EXPECT_EQ(Piped({{T::Word, u"<a t=\"1\n"}, stop, {T::Word, u"2\">x"}}).All(),
              Join({{{kStart, u"<a t=\"1\n2\">"}, stop}, Chars(u"x")}));
    // Only control tokens.
    EXPECT_EQ(Piped({stop, end}).All(), (std::vector<Tok>{stop, end}));
}

TEST(SGMLTokenizer, ControlTokensAreTheSourceTokens) {
    Piped run({{T::Word, u"a"}, {T::StopTranslating, u""}, {T::Word, u"b"}});
    run.All();
    ASSERT_EQ(run.ids.size(), 3u);
    EXPECT_EQ(run.ids[1], run.sourceIds[1]);
    // The text gets new tokens.
    EXPECT_NE(run.ids[0], run.sourceIds[0]);
}

TEST(SGMLTokenizer, KeepsAnsweringEndAfterTheEnd) {
    Piped run({{T::Word, u"<b>x"}});
    EXPECT_EQ(run.All(), Join({{{kStart, u"<b>"}}, Chars(u"x")}));
    for (int i = 0; i < 3; ++i) {
        TokenId id = 0;
        run.tokenizer->Produce(id);
        EXPECT_EQ(TokenTypeOf(id), T::Eof);
    }
}

TEST(SGMLTokenizer, SetsTheTagsTokenTexts) {
    Piped run({{T::Word, u"<b>"}});
    EXPECT_EQ(Html().TokenTexts(), &run.texts);
    TokenTextTable other;
    run.tokenizer->SetTokenTextTable(&other);
    EXPECT_EQ(Html().TokenTexts(), &other);
    run.tokenizer->SetTokenTextTable(&run.texts);
}

// Pages whose every character must come out again, in order.
std::vector<std::u16string> FixturePages() {
    std::u16string longComment = u"<!--" + std::u16string(70'000, u'c') + u"-->";
    std::u16string longScript = u"<script>" + std::u16string(70'000, u'x') + u"</script>";
    return {
        u"<html><head><title>A &amp; B</title></head>\n<body><p>One&nbsp;two &#8217; "
        u"&#146; &foo; &amp x</p></body></html>\n",
        u"<!-- a <b> c --><!----><!-- <p>x</p> -- -->\ntext",
        u"<SCRIPT>if (a<b) x='</p>';</SCRIPT><script>w('<script>x</script>');</script>tail",
        u"<a title=\"one\ntwo\">link</a>\n<img alt='x>y' src=\"p\">\n<p class=\"a\nb\"\n>",
        u"x < y && y > z -- <b --> & &; <-> <\"> </ >",
        u"<!-- <script>x</script> -->rest <b>of</b> the page",
        longComment + u"after",
        longScript + u"after",
    };
}

TEST(SGMLTokenizer, WhateverIsFedInComesOut) {
    for (const std::u16string& page : FixturePages()) {
        for (std::size_t size : {1u, 5u, 64u, 8192u, 1'000'000u}) {
            const std::vector<Tok> out = Tokenize(page, size);
            EXPECT_TRUE(Concatenated(out) == page)
                << "page of " << page.size() << " characters in Words of " << size;
        }
    }
}

TEST(SGMLTokenizer, LongCommentsAndAtomicElementsComeOutWhole) {
    const std::u16string comment = u"<!--" + std::u16string(70'000, u'c') + u"-->";
    Piped commentRun({{T::Word, comment + u"z"}});
    EXPECT_EQ(commentRun.All(), (std::vector<Tok>{{kStart, comment}, {T::Word, u"z"}}));
    EXPECT_TRUE(commentRun.messages.reports.empty());

    const std::u16string content = u"<style>" + std::u16string(70'000, u's');
    Piped styleRun(Piped::InWords(content + u"</style>z", 4096));
    EXPECT_EQ(styleRun.All(),
              (std::vector<Tok>{{kStart, content}, kBreak, {kEnd, u"</style>"}, kBreak, {T::Word, u"z"}}));
}

TEST(SGMLTokenizer, TagLongerThanTheScannerBufferIsKeptAndReported) {
    // A tag whose quoted value runs past the scanner's buffer: its "<" comes
    // out as a character and the characters up to ">" are glued back.
    const std::u16string tag = u"<img src=\"" + std::u16string(70'000, u'd') + u"\">";
    Piped run(Piped::InWords(tag + u"z<b>", 8192));
    EXPECT_EQ(run.All(), (std::vector<Tok>{{kStart, tag}, {T::Word, u"z"}, {kStart, u"<b>"}}));
    ASSERT_EQ(run.messages.reports.size(), 1u);
    EXPECT_EQ(run.messages.reports[0].severity, 2);
    EXPECT_EQ(run.messages.reports[0].code, MarkupSchemeMessage::kMarkupTooLong);

    // Every character comes out, and one report stands for all.
    const std::u16string broken = u"<a b=\"" + std::u16string(70'000, u'd') + u"\n\">";
    const std::u16string page = broken + broken + u"<b>x";
    Piped twice(Piped::InWords(page, 1000));
    EXPECT_TRUE(Concatenated(twice.All()) == page);
    EXPECT_EQ(twice.messages.reports.size(), 1u);

    // A tag just within the buffer is no cut.
    const std::u16string fits = u"<a b=\"" + std::u16string(65'000, u'd') + u"\">";
    Piped within(Piped::InWords(fits, 8192));
    EXPECT_EQ(within.All(), (std::vector<Tok>{{kStart, fits}}));
    EXPECT_TRUE(within.messages.reports.empty());
}

TEST(SGMLTokenizer, ReadsTextFullOfUnclosedTagsOnce) {
    // Every "<" could start a tag that no ">" ends; the body runs go on from
    // one another instead of reading up to the buffer's length each time.
    std::u16string page;
    for (int i = 0; i < 20'000; ++i) page += u"a < b ";
    Piped run(Piped::InWords(page, 4096));
    const std::vector<Tok> out = run.All();
    EXPECT_TRUE(Concatenated(out) == page);
    EXPECT_EQ(out.size(), page.size());
    EXPECT_LT(run.tokenizer->BodyCharactersScanned(), 2 * page.size());
    // The first runs reached the buffer's length.
    EXPECT_EQ(run.messages.reports.size(), 1u);

    // The same tokens when every body is read afresh, at far more reading
    // where runs can go on from one another.
    std::u16string mixed;
    for (int i = 0; i < 200; ++i) mixed += u"x < y<b>z < <a t='1'>it's</a> -- <p> <i \"q\n\"> w < ";
    for (const std::u16string& text : {mixed, page.substr(0, 12'000)}) {
        Piped reused(Piped::InWords(text, 3));
        Piped afresh(Piped::InWords(text, 3));
        afresh.tokenizer->ReuseBodyRuns(false);
        EXPECT_EQ(reused.All(), afresh.All());
        EXPECT_GE(afresh.tokenizer->BodyCharactersScanned(), reused.tokenizer->BodyCharactersScanned());
    }
    Piped reused(Piped::InWords(page.substr(0, 12'000), 3));
    Piped afresh(Piped::InWords(page.substr(0, 12'000), 3));
    afresh.tokenizer->ReuseBodyRuns(false);
    reused.All();
    afresh.All();
    EXPECT_GT(afresh.tokenizer->BodyCharactersScanned(), 100 * reused.tokenizer->BodyCharactersScanned());
}

// A source that fails after handing out its tokens.
class FailingSource : public Producer {
public:
    explicit FailingSource(std::vector<TokenId> ids) : ids_(std::move(ids)) {}
    TokenId& Produce(TokenId& out) override {
        if (next_ == ids_.size()) throw std::runtime_error("source failed");
        out = ids_[next_++];
        return out;
    }

private:
    std::vector<TokenId> ids_;
    std::size_t next_ = 0;
};

TEST(SGMLTokenizer, SourceFailuresAreNotTakenForTheEnd) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    const TokenId word = allocator.NewToken(T::Word);
    texts.Put(word, u"ab");
    FailingSource source({word});
    SGMLTokenizer tokenizer(&source, &Html(), &allocator, &texts);
    // The failure surfaces when the scanner asks for more text.
    TokenId id = 0;
    EXPECT_EQ(TokenTypeOf(tokenizer.Produce(id)), T::Word);
    EXPECT_THROW(
        {
            for (int i = 0; i < 4; ++i) tokenizer.Produce(id);
        },
        std::runtime_error);
}

}  // namespace
}  // namespace pennaro
