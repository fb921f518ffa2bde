// The markup state at the end of a piece of a page, over the bundled data.
#include "engine/ej/pipeline/SGMLStateChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "engine/common/StringProducer.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/service/LocalPreferences.h"

namespace pennaro {
namespace {

using testing::BundledPreferences;
using Context = std::vector<std::u16string>;

class SGMLStateChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    Context Build(bool html, const std::u16string& text, const std::string& location,
                  const Context& start = {}) {
        const DecorePrefs prefs =
            LocalPreferences(preferences.Dispatch(), nullptr, false).GetDecorePrefs();
        StringProducer stream(nullptr, nullptr, text);
        return html ? BuildHTMLContext(stream, prefs, location, nullptr, start, *tables_)
                    : BuildSGMLContext(stream, prefs, location, nullptr, start, *tables_);
    }
    static std::u16string Joined(const Context& context) {
        std::u16string joined;
        for (const std::u16string& s : context) joined += s;
        return joined;
    }

    BundledPreferences preferences;
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> SGMLStateChainTest::tables_;

TEST_F(SGMLStateChainTest, NothingGivesNothing) {
    EXPECT_TRUE(Build(true, u"", "").empty());
    EXPECT_TRUE(Build(false, u"", "").empty());
}

TEST_F(SGMLStateChainTest, TheOpenElementsAtTheEnd) {
    const Context context = Build(true, u"<HTML><BODY><P>Done.</P><UL><LI><B>x", "");
    const std::u16string joined = Joined(context);
    const std::size_t ul = joined.find(u"<UL>");
    ASSERT_NE(ul, std::u16string::npos) << joined.size();
    EXPECT_LT(ul, joined.find(u"<LI>"));
    EXPECT_LT(joined.find(u"<LI>"), joined.find(u"<B>"));
    EXPECT_EQ(joined.find(u"<P>"), std::u16string::npos);  // closed before the end
    // The built-in scheme whatever the document type location.
    for (const char* location : {"file:///nowhere/doc.dtd", "builtin://HTMLMarkup", "x"})
        EXPECT_EQ(Build(true, u"<HTML><BODY><P>Done.</P><UL><LI><B>x", location), context);
    // Carried on from a start context, piece by piece.
    const Context first = Build(true, u"<HTML><BODY><P>Done.</P><UL>", "");
    EXPECT_EQ(Build(true, u"<LI><B>x", "", first), context);
    // Closing what the start context opened.
    EXPECT_EQ(Joined(Build(true, u"y</B></LI></UL>", "", context)).find(u"<UL>"),
              std::u16string::npos);
}

TEST_F(SGMLStateChainTest, AnSGMLPageWithoutASchemeRuns) {
    // No tables: the markup is read by its syntax alone.
    const Context once = Build(false, u"<doc><sec><p>x", "");
    EXPECT_EQ(Build(false, u"<doc><sec><p>x", ""), once);
    EXPECT_NO_THROW(Build(false, u"<doc><sec><p>x", "", {u"<doc>"}));
}

}  // namespace
}  // namespace pennaro
