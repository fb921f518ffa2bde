// Mode A's chain over page texts with a translator of scripted answers:
// which texts are marked, where their translations go and how failures and
// markup in translations are handled.
#include "servers/webproxy/HeadersAndAnchorsChain.h"

#include <gtest/gtest.h>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "servers/webproxy/tests/ScriptedBytes.h"
#include "servers/webproxy/PageTextReader.h"

namespace pennaro::testing {
namespace {

struct ChainRun {
    std::string page;
    std::vector<std::string> calls;
    std::vector<std::u16string> failures;
};

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Each call answers "[text]", or `answer` when given; call number `failing`
// (from 1) fails.
ChainRun RunChain(const std::string& page, int failing = 0, std::optional<std::u16string> answer = std::nullopt) {
    ScriptedBytes bytes({page});
    PageTextReader reader(bytes, 1252, true);
    TokenIdAllocator allocator;
    TokenTextTable texts;
    PageTextProducer producer(reader);
    producer.SetTokenIdAllocator(&allocator);
    producer.SetTokenTextTable(&texts);
    SGMLMarkupTags tags;
    MarkupSchemeReader().Load(tags, "builtin://HTMLMarkup", &texts, nullptr);
    ChainRun run;
    HTMLHandAChain chain(&producer, &tags, &allocator, &texts, [&](const std::u16string& text) {
        run.calls.push_back(Narrow(text));
        TranslationEngineInlineFilter::Result result;
        if (static_cast<int>(run.calls.size()) == failing) {
            result.failure = u"call failed";
        } else {
            result.translation = answer ? *answer : u"[" + text + u"]";
        }
        return result;
    });
    for (int n = 0; n < 100000; ++n) {
        TokenId token = kNoTokenId;
        chain.Produce(token);
        if (TokenTypeOf(token) == TokenType::Eof) {
            run.failures = chain.Failures();
            return run;
        }
        run.page += Narrow(texts.TextOf(token));
    }
    ADD_FAILURE() << "the chain never ended";
    return run;
}

const std::string kFont = "<FONT COLOR=\"#803030\">";

TEST(HeadersAndAnchors, ListedTextsGetTheirTranslationAfterThem) {
    struct Case {
        const char* label;
        std::string page;
        std::string expected;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"TITLE in the head without FONT", "<html><head><title>Hello</title></head>",
         "<html><head><title>Hello [Hello]</title></head> []", {"Hello", ""}},
        {"H1, A and DT in the body with FONT", "<body><h1>Head</h1><a href=x>Link</a><dl><dt>Term<dd>def</dl>",
         "<body><h1>Head" + kFont + " [Head]</FONT></h1><a href=x>Link" + kFont + " [Link]</FONT></a><dl><dt>Term" +
             kFont + " [Term]</FONT><dd>def</dl>" + kFont + " []</FONT>",
         {"Head", "Link", "Term", ""}},
        {"nested listed elements are one region", "<body><dt><a href=x>Link</a> term</dt>",
         "<body><dt><a href=x>Link</a> term" + kFont + " [Link term]</FONT></dt>" + kFont + " []</FONT>",
         {"Link term", ""}},
        {"a block tag ends an A region", "<body><a href=x>Go <p>on</a>",
         "<body><a href=x>Go " + kFont + " [Go ]</FONT><p>on</a>" + kFont + " []</FONT>", {"Go ", ""}},
        {"the final empty call", "<body><p>nothing listed</p>",
         "<body><p>nothing listed</p>" + kFont + " []</FONT>", {""}},
        {"a lower-case h2 is listed", "<BODY><h2>x</h2>", "<BODY><h2>x" + kFont + " [x]</FONT></h2>" + kFont + " []</FONT>",
         {"x", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ChainRun run = RunChain(c.page);
        EXPECT_EQ(run.page, c.expected);
        EXPECT_EQ(run.calls, c.calls);
        EXPECT_TRUE(run.failures.empty());
    }
}

TEST(HeadersAndAnchors, ATranslationIsWrittenAsTextAndAFailureLeavesTheRestTranslated) {
    const ChainRun escaped = RunChain("<body><h1>x</h1>", 0, u"<b>&\"");
    EXPECT_EQ(escaped.page, "<body><h1>x" + kFont + " &lt;b&gt;&amp;&quot;</FONT></h1>" + kFont +
                                " &lt;b&gt;&amp;&quot;</FONT>");

    const ChainRun failed = RunChain("<body><h1>One</h1><h1>Two</h1><h1>Three</h1>", 2);
    EXPECT_EQ(failed.page, "<body><h1>One" + kFont + " [One]</FONT></h1><h1>Two</h1><h1>Three" + kFont +
                               " [Three]</FONT></h1>" + kFont + " []</FONT>");
    EXPECT_EQ(failed.failures, (std::vector<std::u16string>{u"call failed"}));
}

}  // namespace
}  // namespace pennaro::testing
