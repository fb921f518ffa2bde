// The HTML scheme compiled into the program, checked against the HTML 4.01
// tables written out here by hand.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Recorder;

using Names = std::set<std::u16string>;

Names Split(const std::string& words) {
    Names out;
    std::istringstream in(words);
    for (std::string w; in >> w;) out.insert(std::u16string(w.begin(), w.end()));
    return out;
}

Names Join(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts) out.insert(p.begin(), p.end());
    return out;
}

Names Without(Names names, const std::string& gone) {
    for (const auto& g : Split(gone)) names.erase(g);
    return names;
}


class BuiltinScheme : public ::testing::Test {
protected:
    void SetUp() override {
        MarkupSchemeCache cache;  // read here, not copied from an earlier load
        MarkupSchemeReader reader(cache);
        ASSERT_TRUE(reader.Load(tags, "builtin://HTMLMarkup", nullptr, &errors));
    }
    const TagInfo& Tag(const std::string& name) {
        const auto found = tags.Tags().find(std::u16string(name.begin(), name.end()));
        EXPECT_NE(found, tags.Tags().end()) << name;
        static const TagInfo none;
        return found == tags.Tags().end() ? none : found->second;
    }
    SGMLMarkupTags tags;
    Recorder errors;
};

TEST_F(BuiltinScheme, ReadsWithoutAnyReport) {
    EXPECT_TRUE(errors.reports.empty());
    EXPECT_EQ(tags.ReferenceNames().size(), 252u);
    EXPECT_EQ(tags.Tags().size(), 91u);
    EXPECT_EQ(tags.GlobalTranslateAttributes(), (std::set<std::u16string, std::less<>>{u"TITLE"}));
    EXPECT_EQ(tags.PreservedReferences(), (std::set<std::u16string, std::less<>>{u"nbsp"}));
}

TEST_F(BuiltinScheme, ReferencesOfTheThreeSets) {
    const std::map<std::u16string, char16_t> expected = {
        // Latin-1
        {u"nbsp", 0xA0}, {u"iexcl", 0xA1}, {u"copy", 0xA9}, {u"not", 0xAC}, {u"shy", 0xAD},
        {u"reg", 0xAE}, {u"micro", 0xB5}, {u"frac34", 0xBE}, {u"Agrave", 0xC0}, {u"ETH", 0xD0},
        {u"times", 0xD7}, {u"szlig", 0xDF}, {u"agrave", 0xE0}, {u"eacute", 0xE9},
        {u"divide", 0xF7}, {u"yuml", 0xFF},
        // symbols
        {u"fnof", 0x192}, {u"Alpha", 0x391}, {u"Omega", 0x3A9}, {u"alpha", 0x3B1},
        {u"theta", 0x3B8}, {u"pi", 0x3C0}, {u"sigmaf", 0x3C2}, {u"thetasym", 0x3D1},
        {u"upsih", 0x3D2}, {u"piv", 0x3D6}, {u"bull", 0x2022}, {u"hellip", 0x2026},
        {u"prime", 0x2032}, {u"trade", 0x2122}, {u"alefsym", 0x2135}, {u"larr", 0x2190},
        {u"hArr", 0x21D4}, {u"forall", 0x2200}, {u"notin", 0x2209}, {u"sub", 0x2282},
        {u"sup", 0x2283}, {u"nsub", 0x2284}, {u"sube", 0x2286}, {u"supe", 0x2287},
        {u"lceil", 0x2308}, {u"lang", 0x2329}, {u"rang", 0x232A}, {u"loz", 0x25CA},
        {u"diams", 0x2666},
        // specials
        {u"quot", 0x22}, {u"amp", 0x26}, {u"lt", 0x3C}, {u"gt", 0x3E}, {u"OElig", 0x152},
        {u"Scaron", 0x160}, {u"Yuml", 0x178}, {u"circ", 0x2C6}, {u"tilde", 0x2DC},
        {u"ensp", 0x2002}, {u"zwnj", 0x200C}, {u"rlm", 0x200F}, {u"ndash", 0x2013},
        {u"mdash", 0x2014}, {u"lsquo", 0x2018}, {u"rsquo", 0x2019}, {u"sbquo", 0x201A},
        {u"ldquo", 0x201C}, {u"bdquo", 0x201E}, {u"dagger", 0x2020}, {u"permil", 0x2030},
        {u"lsaquo", 0x2039}, {u"euro", 0x20AC},
    };
    for (const auto& [name, code] : expected) {
        const auto found = tags.ReferenceNames().find(code);
        ASSERT_NE(found, tags.ReferenceNames().end()) << std::hex << int(code);
        EXPECT_EQ(found->second, name) << std::hex << int(code);
    }
    // The Latin-1 set is every code from A0 to FF.
    for (char16_t code = 0xA0; code <= 0xFF; ++code) {
        EXPECT_EQ(tags.ReferenceNames().count(code), 1u) << std::hex << int(code);
    }
}

TEST_F(BuiltinScheme, TagFlags) {
    struct Group {
        bool empty, treatAsEmpty, breaking, dontTranslate;
        std::string tags;
    };
    const Group groups[] = {
        {false, false, true, false,
         "DIV APPLET DD DL LI MENU TD DT BLOCKQUOTE TH TEXTAREA TR PRE BODY MAP SELECT UL LEGEND P "
         "FIELDSET NOSCRIPT TITLE COLGROUP TFOOT HEAD FORM DEL OBJECT H1 H2 H3 H4 H5 H6 OL TBODY "
         "CAPTION OPTGROUP THEAD TABLE HTML OPTION NOFRAMES LABEL IFRAME BUTTON DIR FRAMESET"},
        {true, false, true, false, "ISINDEX BASE PARAM COL HR LINK META BR INPUT FRAME"},
        {false, true, true, false, "SCRIPT STYLE"},
        {false, false, true, true, "CODE"},
        {true, false, false, false, "AREA IMG BASEFONT"},
        {false, false, false, false,
         "CENTER CITE STRIKE TT SAMP EM ABBR A B I SUB Q S U SUP SPAN BIG VAR DFN SMALL ADDRESS "
         "KBD BDO INS FONT ACRONYM STRONG"},
    };
    std::size_t listed = 0;
    for (const Group& g : groups) {
        for (const auto& name : Split(g.tags)) {
            const std::string narrow(name.begin(), name.end());
            const TagInfo& tag = Tag(narrow);
            EXPECT_EQ(tag.empty, g.empty) << narrow;
            EXPECT_EQ(tag.treatAsEmpty, g.treatAsEmpty) << narrow;
            EXPECT_EQ(tag.breaking, g.breaking) << narrow;
            EXPECT_EQ(tag.dontTranslate, g.dontTranslate) << narrow;
            EXPECT_FALSE(tag.dontCopy) << narrow;
            EXPECT_TRUE(tag.dontCopyAttributes.empty()) << narrow;
            ++listed;
        }
    }
    EXPECT_EQ(listed, 91u);
}

TEST_F(BuiltinScheme, TranslateAttributesAndRequiredContainers) {
    for (const auto& [name, tag] : tags.Tags()) {
        const std::string narrow(name.begin(), name.end());
        const bool alt = narrow == "APPLET" || narrow == "AREA" || narrow == "IMG";
        EXPECT_EQ(tag.translateAttributes, alt ? Names{u"ALT"} : Names{}) << narrow;
    }
    const std::map<std::string, std::string> required = {
        {"DD", "DL"},         {"DT", "DL"},          {"LI", "OL UL DIR MENU"}, {"TD", "TR TABLE"},
        {"TH", "TR"},         {"TR", "TBODY TFOOT THEAD"}, {"LEGEND", "FIELDSET"},
        {"COLGROUP", "TABLE"}, {"TFOOT", "TABLE"},   {"TBODY", "TABLE"},       {"THEAD", "TABLE"},
        {"CAPTION", "TABLE"}, {"AREA", "MAP"},       {"OPTGROUP", "SELECT"},
        {"OPTION", "OPTGROUP SELECT"},
    };
    for (const auto& [name, tag] : tags.Tags()) {
        const std::string narrow(name.begin(), name.end());
        const auto found = required.find(narrow);
        EXPECT_EQ(tag.requiredContainers, found == required.end() ? Names{} : Split(found->second))
            << narrow;
    }
}

TEST_F(BuiltinScheme, ContainmentGroups) {
    const Names inl = Split(
        "A ABBR ACRONYM B BASEFONT BDO BIG BR CITE CODE DFN EM FONT I IMG INPUT KBD LABEL Q S SAMP "
        "SELECT SMALL SPAN STRIKE STRONG SUB SUP TEXTAREA TT U UL VAR");
    const Names special = Split("APPLET BUTTON DEL IFRAME INS MAP OBJECT SCRIPT");
    const Names block = Split(
        "ADDRESS BLOCKQUOTE CENTER DIR DIV DL FIELDSET FORM H1 H2 H3 H4 H5 H6 HR ISINDEX MENU "
        "NOFRAMES NOSCRIPT OL P PRE TABLE UL");
    const Names parts = Split("DD DT FRAMESET LI TBODY TD TFOOT TH THEAD TR");
    const Names table = Split("CAPTION COL COLGROUP THEAD TFOOT TBODY TR TD");
    const std::vector<std::pair<Names, std::string>> rows = {
        {inl, "CITE"},
        {Join({inl, special}),
         "STRIKE TT SAMP EM ABBR I SUB LEGEND P Q S U SUP BIG CODE H1 H2 H3 H4 H5 H6 VAR CAPTION "
         "DFN SMALL KBD BDO ACRONYM STRONG DT"},
        {Join({Without(inl, "A"), special}), "A"},
        {Join({Without(inl, "B"), special}), "B"},
        {Join({Without(inl, "LABEL"), special}), "LABEL"},
        {Join({inl, special, Split("P")}), "ADDRESS"},
        {Join({inl, special, block}), "DD LI BLOCKQUOTE TH SPAN DEL INS IFRAME"},
        {Join({inl, special, block, Split("LI")}), "TD"},
        {Join({inl, special, block, Split("TD TH")}), "TR"},
        {Join({inl, special, block, parts}), "CENTER DIV BODY FONT"},
        {Join({inl, special, block, parts, Split("PARAM")}), "APPLET"},
        {Join({inl, special, block, Split("PARAM")}), "OBJECT"},
        {Join({inl, special, block, Split("LEGEND")}), "FIELDSET"},
        {Join({inl, special, block, table}), "NOSCRIPT FORM TABLE"},
        {Join({inl, special, block, Split("TITLE BODY")}), "NOFRAMES"},
        {Join({special, block, Split("AREA")}), "MAP"},
        {Join({Without(inl, "BASEFONT BIG FONT IMG SMALL SUB SUP"), Without(special, "APPLET OBJECT")}),
         "PRE"},
        {Join({Without(inl, "A INPUT LABEL SELECT TEXTAREA"), Without(special, "BUTTON IFRAME"),
               Without(block, "FIELDSET FORM ISINDEX")}),
         "BUTTON"},
        {Split("DT DD"), "DL"},
        {Split("LI"), "MENU UL OL DIR"},
        {Split("OPTGROUP OPTION"), "SELECT"},
        {Split("COL"), "COLGROUP"},
        {Split("TR"), "TFOOT TBODY THEAD"},
        {Split("OPTION"), "OPTGROUP"},
        {Split("HEAD BODY FRAMESET"), "HTML"},
        {Split("FRAMESET FRAME NOFRAMES"), "FRAMESET"},
        {Split("TITLE BASE ISINDEX SCRIPT STYLE META LINK OBEJCT"), "HEAD"},
        {Names{},
         "ISINDEX TEXTAREA SCRIPT STYLE TITLE BASE PARAM COL AREA HR LINK IMG META BR OPTION INPUT "
         "BASEFONT FRAME"},
    };
    std::set<std::u16string> seen;
    for (const auto& [contents, names] : rows) {
        for (const auto& name : Split(names)) {
            const std::string narrow(name.begin(), name.end());
            EXPECT_EQ(Tag(narrow).canContain, contents) << narrow;
            EXPECT_TRUE(seen.insert(name).second) << narrow;
        }
    }
    EXPECT_EQ(seen.size(), 91u);
}

TEST_F(BuiltinScheme, BothNamesAnyCaseGiveTheSameTables) {
    for (const char* location : {"builtin://HTMLMarkupJ", "builtin://htmlmarkup", "BUILTIN://HtmlMarkupj"}) {
        SGMLMarkupTags other;
        MarkupSchemeReader reader;
        ASSERT_TRUE(reader.Load(other, location, nullptr, nullptr)) << location;
        EXPECT_EQ(other.Tags().size(), tags.Tags().size());
        for (const auto& [name, info] : tags.Tags()) {
            const auto found = other.Tags().find(name);
            ASSERT_NE(found, other.Tags().end());
            EXPECT_EQ(found->second, info);
        }
        EXPECT_EQ(other.ReferenceNames().size(), 252u);
    }
}

}  // namespace
}  // namespace pennaro
