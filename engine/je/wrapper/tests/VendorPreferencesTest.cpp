// Preferences to the library's environment, against the recording fake.
#include <gtest/gtest.h>

#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"

namespace pennaro::je::testing {
namespace {

using Values = std::map<std::u16string, std::u16string>;

// The log line the fake writes for one environment value. Arguments are logged in order with texts
// in quotes, so a test can compare whole lines.
std::string Sent(const std::string& name, const std::string& value) {
    return "mt_set_new_env(1, \"" + name + "\", \"" + value + "\")";
}

// Checks which environment values a new holder passes on. The wrapper remembers what the library
// already has, so the lists below are differences from the previous holder in the same test.
class VendorPreferencesTest : public WrapperTest {
  protected:
    // The environment values one holder with `values` sends.
    std::vector<std::string> SentBy(const Values& values) {
        // The log keeps growing through a test, so the calls already there are counted first and
        // cut off the front afterwards. What remains belongs to this holder.
        const std::size_t before = CallsStartingWith(Log(), "mt_set_new_env").size();
        { VendorEngineLock holder(MakePreferences(values).Get()); }
        std::vector<std::string> sent = CallsStartingWith(Log(), "mt_set_new_env");
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        return sent;
    }
    static Values Defaults() { return DefaultPreferenceValues(); }
    // Puts the system dictionary at position 0 and the entries after it in order: entries[0]
    // becomes Dictionary_1, entries[1] Dictionary_2.
    static Values WithDictionaries(Values values, const std::vector<std::u16string>& entries) {
        values[u"Dictionary_0"] = u"builtin://Quillon J to E Dictionary.sdje";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            // The number is plain ASCII digits, so copying it char by char gives valid UTF-16.
            values[u"Dictionary_" + std::u16string(n.begin(), n.end())] = entries[i];
        }
        return values;
    }
};

TEST_F(VendorPreferencesTest, TheSameSetTwiceSendsNothingTheSecondTime) {
    Values values = Defaults();
    values[u"KATA_ROMAN"] = u"ON";
    const std::vector<std::string> first = SentBy(values);
    // The first holder of a test also sends DICT_USER, as the exact lists in the other tests show,
    // so this looks for the one value and does not compare the list.
    EXPECT_NE(std::find(first.begin(), first.end(), Sent("KATA_ROMAN", "ON")), first.end());
    EXPECT_EQ(SentBy(values), std::vector<std::string>{});
    // Another caller's set brings its own values back.
    EXPECT_EQ(SentBy(Defaults()), std::vector<std::string>{Sent("KATA_ROMAN", "OFF")});
}

TEST_F(VendorPreferencesTest, UserDictionariesLearningFirstAtMostFive) {
    Values values = WithDictionaries(Defaults(), {u"file:///u1.MQUJE", u"file:///u2.mquje", u"file:///u3.MQUJE",
                                                  u"file:///u4.MQUJE", u"file:///u5.MQUJE", u"file:///u6.MQUJE"});
    values[u"UseLearning"] = u"1";
    values[u"LearningFile_0"] = u"mine_";
    // The learning dictionary takes the first of the five places, leaving room for u1 to u4; u5
    // and u6 drop out.
    EXPECT_EQ(SentBy(values), std::vector<std::string>{Sent("DICT_USER", "mine_/u1/u2/u3/u4")});
    EXPECT_EQ(CallsStartingWith(Log(), "mt_dic_create_new_transdic"),
              std::vector<std::string>{"mt_dic_create_new_transdic(1, \"mine_\")"});

    values[u"UseLearning"] = u"0";
    // Without learning the free place goes to u5, and u6 still does not fit.
    EXPECT_EQ(SentBy(values), std::vector<std::string>{Sent("DICT_USER", "u1/u2/u3/u4/u5")});
}

// With learning on but no user dictionary to name, DICT_USER still gets a value, transac, and no
// dictionary is created.
TEST_F(VendorPreferencesTest, NoUserDictionaryAtAllIsTheDummy) {
    Values values = Defaults();
    values[u"UseLearning"] = u"1";
    values[u"LearningFile_0"] = u"";
    EXPECT_EQ(SentBy(values), std::vector<std::string>{Sent("DICT_USER", "transac")});
    EXPECT_TRUE(CallsStartingWith(Log(), "mt_dic_create_new_transdic").empty());
}

// The failing call is chosen by its number: 24 option reads, then the creation as call 25. A
// change in the number of options read must change the script too. The first holder takes the
// start-up calls out of that count.
TEST_F(VendorPreferencesTest, ALearningDictionaryTheLibraryRefusesIsLeftOut) {
    Values values = WithDictionaries(Defaults(), {u"file:///u1.MQUJE"});
    values[u"UseLearning"] = u"1";
    values[u"LearningFile_0"] = u"bad_";
    { VendorEngineLock warm(MakePreferences(Defaults()).Get()); }
    // The next holder reads the 24 options (all unchanged), then asks for the
    // learning dictionary: that call answers 703, neither 0 nor 701.
    Script("fail\t25\t703\n");
    const std::size_t before = CallsStartingWith(Log(), "mt_set_new_env").size();
    { VendorEngineLock holder(MakePreferences(values).Get()); }
    std::vector<std::string> sent = CallsStartingWith(Log(), "mt_set_new_env");
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
    // The refused name bad_ is missing from the list, yet the user dictionary after it still goes
    // out.
    EXPECT_EQ(sent, std::vector<std::string>{Sent("DICT_USER", "u1")});
}

// The suffix decides where an entry goes: MQTJE names are joined in DICT_TECH, the first MQMJE
// name alone fills DICT_TM, so m2 is dropped, and SEFJE adds no value.
TEST_F(VendorPreferencesTest, TechnicalDictionariesAndOneMemory) {
    const Values values =
        WithDictionaries(Defaults(), {u"file:///t1.MQTJE", u"file:///m1.MQMJE", u"file:///m2.MQMJE",
                                      u"file:///t2.mqtje", u"file:///x.SEFJE"});
    const std::vector<std::string> sent = SentBy(values);
    EXPECT_EQ(sent, (std::vector<std::string>{Sent("DICT_USER", "_PENNAROUSER_"), Sent("DICT_TECH", "t1/t2"),
                                              Sent("DICT_TM", "m1")}));
    // Without them both go back to none.
    EXPECT_EQ(SentBy(Defaults()),
              (std::vector<std::string>{Sent("DICT_TECH", "<DO-NOT-USE>"), Sent("DICT_TM", "<DO-NOT-USE>")}));
}

TEST_F(VendorPreferencesTest, AnOptionTheSetLacksIsSentAsItsDefault) {
    Values changed = Defaults();
    changed[u"GENE_ARTCL"] = u"the";
    // Run for its effect alone: the library now holds "the", so the next set must send something
    // to get rid of it.
    SentBy(changed);
    Values lacking = Defaults();
    lacking.erase(u"GENE_ARTCL");
    EXPECT_EQ(SentBy(lacking), std::vector<std::string>{Sent("GENE_ARTCL", "Default")});
    // And work goes on with it.
    Script("sentence\t猫\tcat\n");
    VendorEngineLock holder(MakePreferences(lacking).Get());
    std::u16string out;
    holder.TranslateText(u"猫", out, nullptr);
    EXPECT_EQ(out, u"cat");
}

}  // namespace
}  // namespace pennaro::je::testing
