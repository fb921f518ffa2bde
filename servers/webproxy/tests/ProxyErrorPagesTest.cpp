/*
 * Pins the HTML of the proxy's error pages and the HTTP replies that carry them. One helper cuts a
 * page into lines, so that a failed comparison points at the line that differs. The first test
 * fixes one whole page; the second relies on the same layout and looks up title, heading and
 * message by line index for the other kinds and languages. The last two cover how the engine's
 * text is cut and escaped, and that a reply wraps exactly the page its kind and language give. The
 * tests share no state and can run in any order.
 */
#include "servers/webproxy/ProxyErrorPages.h"

#include <gtest/gtest.h>

#include <vector>

namespace pennaro {
namespace {

// Splits at CR LF and drops the separators, so a page that ends in CR LF gives no extra empty
// line. A tail without CR LF gets a marker that no expected line has: "a\r\n\r\nb" becomes "a",
// "", "b<no CR LF>". A bare LF stays inside its line and fails the comparison too.
std::vector<std::string> Lines(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t end = page.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(page.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(page.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(ProxyErrorPages, TheUnknownErrorPageLineByLine) {
    // Counted from 0, entry 5 is the title, 10 the heading and 15 the message cell; the next test
    // uses these indexes, so a line added above them must be followed there. Two entries are split
    // over two literals that the compiler joins, which leaves 32 lines.
    const std::vector<std::string> expected = {
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
        "<html>",
        "",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html\">",
        "<title>Unknown Error</title>",
        "</head>",
        "",
        "<body bgcolor=\"#BEBEBE\">",
        "",
        "<h2>Quillon Web Translator Error:</h2>",
        "<div align=\"center\"><center>",
        "",
        "<table border=\"1\" width=\"90%\">",
        " <tr>",
        "    <td bgcolor=\"#FFFFFF\"><font color=\"#FF0000\"><strong>Unknown error trying to complete that "
        "request</strong></font></td>",
        " </tr>",
        "</table>",
        "</center></div>",
        "",
        "<hr size=\"6\" width=\"90%\">",
        "<div align=\"center\"><center>",
        "",
        "<table border=\"0\" width=\"90%\">",
        "  <tr>",
        "    <td><em>Quillon Web Translator was unable to respond to your request.</em><p>\t\tIf this problem "
        "persists, please consult the online documentation, or contact Quillon.",
        "    </td>",
        "  </tr>",
        "</table>",
        "</center></div>",
        "</body>",
        "</html>",
    };
    EXPECT_EQ(Lines(ErrorPageHtml(ErrorPageKind::UnknownError, UiLanguage::English)), expected);
}

TEST(ProxyErrorPages, EachPageHasItsTextsInBothLanguages) {
    const struct {
        ErrorPageKind kind;
        UiLanguage language;
        const char* title;
        const char* message;
        const char* detail;
        std::size_t lines;
    } rows[] = {
        {ErrorPageKind::ConnectionTimedOut, UiLanguage::English, "Connection Timed Out", "Connection timed out",
         "      <li><em>Load conditions on the web server.</em></li>", 38},
        {ErrorPageKind::ConnectionTimedOut, UiLanguage::Japanese, "接続タイムアウト", "接続タイムアウト",
         "      <li><em>ウェブサーバーのロード・エラー</em></li>", 37},
        {ErrorPageKind::PageNoLongerInCache, UiLanguage::English, "Unknown Error",
         "Unknown error trying to complete that request", "no longer in the cache", 32},
        {ErrorPageKind::PageNoLongerInCache, UiLanguage::Japanese, "詳細不明エラー",
         "リクエスト処理中に詳細不明エラーが発生しました。", "すでにキャッシュから削除されています", 32},
        {ErrorPageKind::EngineError, UiLanguage::English, "Unknown Error",
         "Unknown error trying to complete that request", "\t\tThe translation engine produced an error:", 33},
        {ErrorPageKind::EngineError, UiLanguage::Japanese, "詳細不明エラー",
         "リクエスト処理中に詳細不明エラーが発生しました。", "\t\t翻訳エンジンに詳細不明エラーが発生しました：", 33},
        {ErrorPageKind::UnknownError, UiLanguage::Japanese, "詳細不明エラー",
         "リクエスト処理中に詳細不明エラーが発生しました。", "オンラインヘルプを参照するか", 32},
        {ErrorPageKind::EngineStartFailure, UiLanguage::English, "Unknown Error",
         "Failed to start the Translation Engine", "<td><em>Failed to start the Translation Engine</em><p>\t\t", 32},
        {ErrorPageKind::EngineStartFailure, UiLanguage::Japanese, "詳細不明エラー",
         "翻訳エンジンを起動できませんでした。", "オンラインヘルプで調べるか", 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title + std::string(" ") + row.detail);
        // Every kind gets the engine text "E", so that the last check of the loop can tell which
        // pages show it.
        const std::string page = ErrorPageHtml(row.kind, row.language, "E");
        const auto lines = Lines(page);
        EXPECT_EQ(lines.size(), row.lines);
        // at() throws on a page that is too short, where operator[] would read past the end; the
        // line count above does not stop the test.
        EXPECT_EQ(lines.at(5), std::string("<title>") + row.title + "</title>");
        EXPECT_NE(lines.at(15).find(std::string("<strong>") + row.message + "</strong>"), std::string::npos);
        EXPECT_NE(page.find(row.detail), std::string::npos);
        EXPECT_EQ(lines.at(10), row.language == UiLanguage::Japanese ? "<h2>Quillon Web Translator エラー：</h2>"
                                                                     : "<h2>Quillon Web Translator Error:</h2>");
        // Only the engine page shows the engine's text.
        EXPECT_EQ(page.find("<tr><td>E</td>") != std::string::npos, row.kind == ErrorPageKind::EngineError);
    }
}

TEST(ProxyErrorPages, EngineTextIsEscapedAndCutOnACharacterBoundary) {
    EXPECT_EQ(EscapeHtmlText("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(CutUtf8("abc", 3), "abc");
    EXPECT_EQ(CutUtf8("abcd", 3), "abc");
    // The limit counts bytes: 日 would fill bytes 3 to 5, so a limit of 3 drops it whole instead of
    // leaving its first byte.
    EXPECT_EQ(CutUtf8("ab日", 3), "ab");   // 日 is three bytes
    EXPECT_EQ(CutUtf8("ab日", 5), "ab日");
    EXPECT_EQ(CutUtf8("日本", 4), "日");
    EXPECT_EQ(CutUtf8("", 0), "");

    // Three times the limit before escaping, so the text must be cut.
    std::string huge;
    while (huge.size() < 3 * kMaxEngineTextBytes) huge += "エ<";
    const std::string page = ErrorPageHtml(ErrorPageKind::EngineError, UiLanguage::English, huge);
    // 8 is the length of "<tr><td>". The layout's own rows have a line break between the two tags,
    // so this finds the cell of the engine's text.
    const std::size_t start = page.find("<tr><td>") + 8;
    const std::size_t end = page.find("</td></tr></table>", start);
    const std::string shown = page.substr(start, end - start);
    std::string expected;
    std::size_t raw = 0;
    // The limit applies to the raw text, before escaping: each unit costs 4 bytes of it although
    // it grows to 7 on the page. The loop adds whole units, which fits as long as the limit does
    // not leave a remainder of 3; then one more "エ" would fit.
    while (raw + 4 <= kMaxEngineTextBytes) {  // "エ" (3 bytes) and "<" (1)
        expected += "エ&lt;";
        raw += 4;
    }
    EXPECT_EQ(shown, expected);
}

TEST(ProxyErrorPages, RepliesCarryARealStatusAndTheirFraming) {
    const std::string page = ErrorPageHtml(ErrorPageKind::ConnectionTimedOut, UiLanguage::Japanese);
    // size() counts bytes, not characters, which matters for the Content-Length of a Japanese
    // page.
    EXPECT_EQ(ErrorReply(502, ErrorPageKind::ConnectionTimedOut, UiLanguage::Japanese),
              "HTTP/1.0 502 Bad Gateway\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Length: " +
                  std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    for (const int status : {400, 403, 413, 431, 500, 501, 502, 504}) {
        const std::string reply = ErrorReply(status, ErrorPageKind::UnknownError, UiLanguage::English);
        // rfind with position 0 can match at the very start only, so this is a prefix test.
        EXPECT_EQ(reply.rfind("HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n", 0), 0u);
        EXPECT_STRNE(ReasonPhrase(status), "Error");
    }
}

}  // namespace
}  // namespace pennaro
