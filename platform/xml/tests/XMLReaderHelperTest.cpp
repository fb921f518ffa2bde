#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/xml/XMLReaderHelper.h"

namespace pennaro {
namespace {

// A reader that hands the root to a test's function.
class RootReader : public XMLReaderHelper {
public:
    using XMLReaderHelper::XMLReaderHelper;
    std::function<void(const XmlNode&)> onRoot = [](const XmlNode&) {};
    int calls = 0;

    void HandleRoot(const XmlNode& root) override {
        ++calls;
        onRoot(root);
    }
};

HRESULT ParseFailure(RootReader& reader, std::u16string_view text) {
    try {
        reader.Parse(text);
    } catch (HRESULT hr) {
        return hr;
    }
    return S_OK;
}

TEST(XMLReaderHelper, LocalNameIsDropsEverythingUpToTheFirstColon) {
    RootReader reader;
    const struct {
        std::u16string qualified;
        std::u16string name;
        bool is;
    } rows[] = {
        {u"x:Entry", u"Entry", true},
        {u"Entry", u"entry", false},
        {u"entry", u"Entry", false},
        {u"a:b:Entry", u"b:Entry", true},
        {u"a:b:Entry", u"Entry", false},
        {u"Entry", u"Entry", true},
        {u":Entry", u"Entry", true},
        {u"Entry", u"Entr", false},
        {u"", u"", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(reader.LocalNameIs(row.qualified, row.name), row.is)
            << ::testing::PrintToString(row.qualified);
        EXPECT_EQ(reader.NodeNameIs(row.qualified, row.name, 7), row.is);
    }
}

TEST(XMLReaderHelper, MalformedTextFailsWithEFailAndCallsNoHandler) {
    const std::u16string texts[] = {
        u"",
        u"not xml",
        u"<a>",
        u"<a></b>",
        u"<a x='1' x='2'/>",
        u"<a>&undeclared;</a>",
        u"<a/><b/>",
        u"<?xml version=\"1.0\"?>",
        u"<a>\u0001</a>",
        u"<a>&#1;</a>",
    };
    for (const auto& text : texts) {
        RootReader reader;
        EXPECT_EQ(ParseFailure(reader, text), E_FAIL) << ::testing::PrintToString(text);
        EXPECT_EQ(reader.calls, 0);
        ASSERT_TRUE(reader.LastError().has_value());
        EXPECT_FALSE(reader.LastError()->message.empty());
    }
}

TEST(XMLReaderHelper, TheFirstErrorNamesItsLine) {
    RootReader reader;
    EXPECT_EQ(ParseFailure(reader, u"<a>\r\n<b>\r\n</c>\r\n</a>"), E_FAIL);
    ASSERT_TRUE(reader.LastError().has_value());
    EXPECT_EQ(reader.LastError()->line, 3);
    reader.Parse(u"<a/>");
    EXPECT_FALSE(reader.LastError().has_value());
}

TEST(XMLReaderHelper, TheTreeGivesNamesAttributesChildrenAndText) {
    RootReader reader;
    bool checked = false;
    reader.onRoot = [&](const XmlNode& root) {
        EXPECT_TRUE(root.IsElement());
        EXPECT_EQ(root.NodeName(), u"p:Root");
        EXPECT_EQ(root.LocalName(), u"Root");
        EXPECT_EQ(root.Attribute(u"version"), u"3.0");
        EXPECT_EQ(root.Attribute(u"escaped"), u"<&>\"'");
        EXPECT_EQ(root.Attribute(u"Version"), std::nullopt);
        const std::vector<XmlNode> children = root.Children();
        std::vector<std::u16string> names;
        for (const XmlNode& child : children) names.push_back(child.NodeName());
        EXPECT_EQ(names, (std::vector<std::u16string>{u"#text", u"Entry", u"#comment", u"Entry",
                                                      u"pi", u"#text"}))
            << "processing instruction named by its target";
        EXPECT_EQ(children[1].Text(), u"one <&> 日本 cdata<x>");
        EXPECT_EQ(children[1].FirstChild().NodeName(), u"#text");
        EXPECT_EQ(children[3].Text(), u"");
        EXPECT_FALSE(children[3].FirstChild());
        EXPECT_EQ(children[0].Text(), u"\n ");
        EXPECT_FALSE(children.back().NextSibling());
        checked = true;
    };
    reader.Parse(
        u"<p:Root xmlns:p='urn:x' version=\"3.0\" escaped='&lt;&amp;&gt;&quot;&apos;'>\n "
        u"<Entry>one &lt;&amp;&gt; <i>日本</i><!-- no --> <![CDATA[cdata<x>]]></Entry>"
        u"<!-- comment --><Entry/><?pi data?>\n</p:Root>");
    EXPECT_TRUE(checked);
}

TEST(XMLReaderHelper, AnExceptionOfTheHandlerPropagates) {
    RootReader reader;
    reader.onRoot = [](const XmlNode&) { throw 42; };
    EXPECT_THROW(reader.Parse(u"<a/>"), int);
    EXPECT_FALSE(reader.LastError().has_value());
}

TEST(XMLReaderHelper, ThreadsParseAtOnceEachWithItsOwnErrors) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                RootReader reader;
                const bool good = (i + t) % 2 == 0;
                std::u16string seen;
                reader.onRoot = [&](const XmlNode& root) { seen = root.Text(); };
                const HRESULT hr = ParseFailure(reader, good ? u"<a>ok</a>" : u"<a>\n<b></a>");
                if (good ? (hr != S_OK || seen != u"ok")
                         : (hr != E_FAIL || reader.LastError()->line != 2)) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace pennaro
