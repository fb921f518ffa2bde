// The page server's reading of host texts, its scripts and the checks of
// its own pages, as tables.
#include <gtest/gtest.h>

#include "servers/webpage/PageServerCommands.h"
#include "servers/webpage/PageServerDispatcher.h"
#include "servers/webpage/PageServerScripts.h"

namespace pennaro::testing {
namespace {

TEST(PageServerCommands, EngineSelectionsAndCommandCodes) {
    struct Case {
        const char* host;
        bool selected;
        const char* pair;
        std::int32_t cookie;
        int code;  // of the host after the selection is taken off
    };
    const Case cases[] = {
        {"TranslatePage|H", false, "", 0, kCommandTranslatePage},
        {"English_to_Japanese-3|TranslatePage|H", true, "English to Japanese", 3, kCommandTranslatePage},
        {"English_to_Japanese|TranslatePage|my-host", true, "English to Japanese", 0, kCommandTranslatePage},
        {"English_to_Japanese-x|TranslatePage|H", true, "English to Japanese", 9, kCommandTranslatePage},
        {"translatepage|H", false, "", 0, kCommandTranslatePage},
        {"f|TranslatePageHAndA|H", false, "", 0, kCommandHeadersAndAnchors},
        {"TranslatePageInterlinear|H", false, "", 0, kCommandInterlinear},
        {"UNTRANSLATED|H", false, "", 0, kCommandUntranslated},
        {"ShowOptionsDlg|zrcmd|TranslatePage|H", false, "", 0, kCommandShowOptions},
        {"prxy|kOptions.gif", false, "", 0, 0},
        {"zrcmd|TranslatePage|H", false, "", 0, 0},
        {"www.example.test", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EngineSelection selection;
        selection.cookie = 9;
        ASSERT_EQ(ParseEngineSelection(c.host, selection), c.selected);
        std::string_view rest = c.host;
        if (c.selected) {
            EXPECT_EQ(selection.pair, c.pair);
            EXPECT_EQ(selection.cookie, c.cookie);
            rest.remove_prefix(rest.find('|') + 1);
        }
        EXPECT_EQ(LookupCommandCode(rest), c.code);
    }
}

TEST(PageServerCommands, OptionsCommandsAreTakenOutOfTheCommandPrefix) {
    int removed = 0;
    EXPECT_EQ(WithoutOptionsCommands("ShowOptionsDlg|ShowOptionsDlg|zrcmd|H", &removed), "zrcmd|H");
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(WithoutOptionsCommands("English_to_Japanese|showoptionsdlg|TranslatePage|H", &removed),
              "English_to_Japanese|TranslatePage|H");
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(WithoutOptionsCommands("ShowOptionsDlgX|H", &removed), "ShowOptionsDlgX|H");
    EXPECT_EQ(removed, 0);
    // The real host is never looked at.
    EXPECT_EQ(WithoutOptionsCommands("TranslatePage|ShowOptionsDlg", &removed), "TranslatePage|ShowOptionsDlg");
    EXPECT_EQ(removed, 0);
}

TEST(PageServerCommands, OnlyTheServersOwnPagesMayStartTheOptions) {
    struct Case {
        const char* referer;
        bool own;
    };
    const Case cases[] = {
        {"http://zrcmd|TranslatePage|www.example.test/", true},
        {"http://D2ProxyTrans|TranslatePage|www.example.test/", true},
        {"http://127.0.0.1:8123/zrcmd|TranslatePage|www.example.test/", true},
        {"http://localhost:8123/zrcmd|www.example.test/", true},
        {"http://[::1]:8123/D2ProxyTrans|www.example.test/", true},
        {"http://127.0.0.1:8124/zrcmd|www.example.test/", false},
        {"http://127.0.0.1:8123/TranslatePage|www.example.test/", false},
        {"http://www.example.test/zrcmd|x", false},
        {"https://zrcmd|x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOwnCommandPage(c.referer, 8123), c.own) << c.referer;
}

TEST(PageServerScripts, TheCommandWindowScriptOpensTheWindowOnTheFullTarget) {
    EXPECT_EQ(BuildCommandWindowScript("TranslatePage|H:8000/a.html"),
              "<SCRIPT Language=\"JavaScript\">\n"
              "msgWindow=window.open(\"http://zrcmd|TranslatePage|H:8000/a.html\",\"ZRProxyCommands\","
              "\"alwaysRaised=yes,dependent=no,hotkeys=no,innerWidth=225,width=255,innerHeight=35,height=35,"
              "titleBar=yes\")\nfunction onFocus() { var msgWindow=window.open(\"http://zrcmd|TranslatePage|H:8000/"
              "a.html\",\"ZRProxyCommands\",\"alwaysRaised=yes,dependent=no,hotkeys=no,innerWidth=225,width=255,"
              "innerHeight=35,height=35,titleBar=yes\") }\n</SCRIPT>");
    EXPECT_EQ(BuildCommandWindowScript("F|TranslatePage|H/"), "");
    // A quote cannot end the string, nor "</script>" the element.
    const std::string hostile = BuildCommandWindowScript("H/\"</SCRIPT><b>");
    EXPECT_EQ(hostile.find("\"</SCRIPT><b>"), std::string::npos);
    EXPECT_NE(hostile.find("H/\\x22\\x3C/SCRIPT\\x3E\\x3Cb\\x3E\""), std::string::npos) << hostile;
}

TEST(PageServerScripts, ThePageHeaderMarksItsCurrentMode) {
    const std::string header = BuildPageHeader(false, "H:8000/a.html", "D2ProxyTrans|translatepage|");
    EXPECT_NE(header.find("<TITLE> Pennaro V6HTTP Proxy Translator </TITLE>"), std::string::npos);
    EXPECT_NE(header.find("kTranslatePageDisabled.gif"), std::string::npos);
    EXPECT_EQ(header.find("'http://TranslatePage|"), std::string::npos);
    EXPECT_NE(header.find("'http://UnTranslated|H:8000/a.html'"), std::string::npos);
    EXPECT_NE(header.find("<A href=\"http://ShowOptionsDlg|D2ProxyTrans|translatepage|H:8000/a.html\">"),
              std::string::npos);
    const std::string empty = BuildPageHeader(true, "H/", "");
    EXPECT_NE(empty.find("kShowOriginalDisabled.gif"), std::string::npos);
    EXPECT_NE(empty.find("window.open(newURL)"), std::string::npos);
    EXPECT_EQ(TextBeforeLastDot("kOptions.gif"), "kOptions");
    EXPECT_EQ(TextBeforeLastDot("a.b.gif"), "a.b");
    EXPECT_EQ(TextBeforeLastDot("none"), "none");
}

}  // namespace
}  // namespace pennaro::testing
