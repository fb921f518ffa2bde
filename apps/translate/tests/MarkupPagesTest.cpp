// HTML pages through the command line and the engine with the bundled data:
// a page comes out with its markup and its text in Japanese, a page is one
// job whatever the job threshold, a page over the job cap is refused, and
// the line ends of SCRIPT and PRE blocks stay where they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/translate/EngineCommandLine.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/ej/pipeline/tests/MarkupPageChecks.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome Translate(std::vector<std::string> args, const std::string& input) {
    args.insert(args.begin(), {"--data", PENNARO_EJ_DATA_DIR});
    std::istringstream in(input);
    std::ostringstream out, err;
    Outcome run;
    run.status = RunEngineCommandLine(ParseTranslateArguments(args), in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string FixturePage() {
    std::ifstream file(PENNARO_PAGES_DIR "/fixture.html", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Per element name: end tags that matched no open element, and elements left
// open (at the end, or when an end tag of an element around them came).
struct ElementWalk {
    std::map<std::u16string, int> mismatched;
    std::map<std::u16string, int> unclosed;
};

ElementWalk Walk(const std::string& page) {
    static const SGMLMarkupTags* tags = [] {
        auto* loaded = new SGMLMarkupTags;
        MarkupSchemeReader().Load(*loaded, "builtin://HTMLMarkup", nullptr, nullptr);
        return loaded;
    }();
    ElementWalk walk;
    std::vector<std::u16string> open;
    for (const testing::PagePiece& piece : testing::CutPage(page)) {
        if (!piece.markup || !testing::IsTag(piece.text)) continue;
        std::u16string text;
        if (!DecodeUtf8(piece.text, text)) continue;
        std::u16string name;
        MarkupKind kind{};
        if (!tags->Classify(text, &name, &kind) || tags->IsEmpty(text)) continue;
        for (char16_t& c : name) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        if (kind == MarkupKind::Start) {
            open.push_back(name);
        } else if (kind == MarkupKind::End) {
            auto it = std::find(open.rbegin(), open.rend(), name);
            if (it == open.rend()) {
                ++walk.mismatched[name];
                continue;
            }
            while (open.back() != name) {
                ++walk.unclosed[open.back()];
                open.pop_back();
            }
            open.pop_back();
        }
    }
    for (const std::u16string& name : open) ++walk.unclosed[name];
    return walk;
}

void ExpectElementsNoWorseThan(const std::string& source, const std::string& output) {
    const ElementWalk in = Walk(source), out = Walk(output);
    for (const auto& [name, count] : out.mismatched)
        EXPECT_LE(count, in.mismatched.count(name) ? in.mismatched.at(name) : 0)
            << std::string(name.begin(), name.end()) << " end tags that match nothing";
    for (const auto& [name, count] : out.unclosed)
        EXPECT_LE(count, in.unclosed.count(name) ? in.unclosed.at(name) : 0)
            << std::string(name.begin(), name.end()) << " left open";
}

TEST(MarkupPagesTest, APageComesOutWithItsMarkupAndItsTextInJapanese) {
    const std::string page = FixturePage();
    ASSERT_FALSE(page.empty());
    const Outcome run = Translate({"--html"}, page);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    SCOPED_TRACE(run.out);
    testing::ExpectMarkupKept(page, run.out);
    testing::ExpectTextTranslated(run.out);
    ExpectElementsNoWorseThan(page, run.out);
    for (const char* kept :
         {"<SCRIPT type=\"text/javascript\">\nif (a < b && c > d) { write(\"<p>x</p>\"); }\n</SCRIPT>",
          "<!-- a comment with <B>tags</B> & text -->", "<CODE>x &lt; y &amp;&amp; z</CODE>"}) {
        EXPECT_NE(run.out.find(kept), std::string::npos) << kept;
    }
    EXPECT_EQ(Count(run.out, "<BASE"), 0u);
    EXPECT_TRUE(run.out.ends_with("</BODY></HTML>\n"));
}

TEST(MarkupPagesTest, PlainTextStillTranslates) {
    const Outcome run = Translate({"--html"}, "I read a book.\nShe reads.\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("本"), std::string::npos) << run.out;
    testing::ExpectTextTranslated(run.out);
    EXPECT_TRUE(run.out.ends_with("\n"));
}

// Several times over the job threshold, the page is still one job: one BASE
// element and its elements matched as in the source.
TEST(MarkupPagesTest, APageIsOneJobWhateverTheThreshold) {
    std::string page = "<HTML><HEAD><TITLE>My page</TITLE></HEAD><BODY>\n";
    while (page.size() < 5 * 1000) {
        page += "<P>I read a <B>good</B> book.\n<UL><LI>She reads.<LI>He writes.</UL>\n";
        page += "<TABLE><TR><TD>I read.<TD>She <I>reads</I>.</TABLE>\n";
    }
    page += "</BODY></HTML>\n";
    const Outcome run = Translate({"--html", "--base-url", "http://example.org/dir/",
                                   "--job-threshold", "1000", "--report"},
                                  page);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.out, "<BASE"), 1u);
    EXPECT_NE(run.out.find("<HEAD>\n<BASE href=\"http://example.org/dir/\">\n<TITLE>"),
              std::string::npos);
    EXPECT_NE(run.err.find(", 1 job"), std::string::npos) << run.err.substr(run.err.size() - 200);
    ExpectElementsNoWorseThan(page, run.out);
    testing::ExpectMarkupKept(page, run.out);
}

TEST(MarkupPagesTest, APageOverTheJobCapIsRefused) {
    std::string page;
    while (page.size() <= 2000) page += "<P>I read a book.\n";
    const Outcome run = Translate({"--html", "--job-threshold", "500", "--job-cap", "2000"}, page);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("job cap of 2000 bytes"), std::string::npos) << run.err;
    // Just under the cap it goes through.
    page.resize(1990);
    page += "\n";
    const Outcome fits = Translate({"--html", "--job-threshold", "500", "--job-cap", "2000"}, page);
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_NE(fits.out.find("本"), std::string::npos);
}

// The lines of a PRE block, each as its leading blanks and whether text
// follows them.
std::vector<std::pair<std::string, bool>> Layout(const std::string& block) {
    std::vector<std::pair<std::string, bool>> lines;
    std::istringstream in(block);
    for (std::string line; std::getline(in, line);) {
        const std::size_t text = line.find_first_not_of(' ');
        lines.emplace_back(line.substr(0, text == std::string::npos ? line.size() : text),
                           text != std::string::npos);
    }
    return lines;
}

std::string PreBlock(const std::string& page) {
    const std::size_t start = page.find("<PRE>"), end = page.find("</PRE>");
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    return page.substr(start + 5, end - start - 5);
}

// A script is not text: it comes out byte for byte. A PRE block is text the
// scheme has translated, each of its lines in its place: the block keeps its
// line ends, the blanks that begin its lines and its empty lines.
TEST(MarkupPagesTest, ScriptAndPreformattedBlocksKeepTheirLines) {
    const std::string script = "<SCRIPT>\nvar a = 1;\n  if (a < 2) {\n    a = 3;\n  }\n</SCRIPT>";
    const std::string pre =
        "<PRE>\nI read a book.\n  She reads\n\n    He writes\n  10 20 30\n  40 50 60\n</PRE>";
    const std::string page = "<P>I read a book.\n" + script + "\n<P>She reads.\n" + pre + "\n";
    const Outcome run = Translate({"--html"}, page);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(script), std::string::npos) << run.out;
    const std::string block = PreBlock(run.out);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 7) << run.out;
    EXPECT_EQ(Layout(block), Layout(PreBlock(page))) << run.out;
    testing::ExpectTextTranslated(run.out);
}

TEST(MarkupPagesTest, SwitchesForPages) {
    EXPECT_TRUE(ParseTranslateArguments({"--html"}).pages);
    const TranslateArguments sgml = ParseTranslateArguments({"--sgml", "-//A//DTD B//EN"});
    EXPECT_TRUE(sgml.pages);
    EXPECT_EQ(sgml.preferences,
              (std::vector<std::pair<std::string, std::string>>{
                  {"SGML", "1"}, {"SGMLPublicDocTypeID", "-//A//DTD B//EN"}}));
    const TranslateArguments html = ParseTranslateArguments({"--base-url=http://a/", "--html"});
    EXPECT_EQ(html.preferences, (std::vector<std::pair<std::string, std::string>>{
                                    {"HTML", "1"}, {"HTMLBaseURL", "http://a/"}}));
    EXPECT_THROW(ParseTranslateArguments({"--base-url", "http://a/"}), std::invalid_argument);
    EXPECT_THROW(ParseTranslateArguments({"--sgml"}), std::invalid_argument);
    EXPECT_THROW(ParseTranslateArguments({"--sgml="}), std::invalid_argument);
    EXPECT_FALSE(ParseTranslateArguments({}).pages);
    // A page's direction is decided when it is read (a Japanese page is
    // refused then, with exit status 1): --from is kept as given.
    EXPECT_EQ(html.from, SourceLanguage::Auto);
    EXPECT_EQ(ParseTranslateArguments({"--from", "en", "--html"}).from, SourceLanguage::English);
    EXPECT_EQ(ParseTranslateArguments({"--from", "ja", "--html"}).from, SourceLanguage::Japanese);
    EXPECT_THROW(ParseTranslateArguments({"--from", "ja", "--html", "--prose"}), std::invalid_argument);
}

}  // namespace
}  // namespace pennaro
