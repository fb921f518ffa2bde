// User dictionaries through the built library, loaded as the engine loads
// it: mt_dic2_add, mt_dic2_del, mt_dic2_show and mt_dump_transdic_ex on the
// dictionaries of DICT_USER.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/tests/UserDataEntryPoints.h"
#include "engine/je/vendor/userdict/EntryTextReader.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::ReadTestFile;
using test::Sjis;

class UserDictionaryEntryPoints : public UserDataEntryPoints {
protected:
    void SetUp() override {
        UserDataEntryPoints::SetUp();
        add_ = library_->Resolve<decltype(&mt_dic2_add)>("mt_dic2_add");
        del_ = library_->Resolve<decltype(&mt_dic2_del)>("mt_dic2_del");
        show_ = library_->Resolve<decltype(&mt_dic2_show)>("mt_dic2_show");
        dump_ = library_->Resolve<decltype(&mt_dump_transdic_ex)>("mt_dump_transdic_ex");
        ASSERT_TRUE(add_ && del_ && show_ && dump_);
    }

    std::vector<VendorEntry> Shown(const std::string& headword) {
        const char* text = nullptr;
        EXPECT_EQ(show_(VMT_CONTEXT, headword.c_str(), &text), 0);
        EntryTextReader reader;
        reader.Point(u"U", text ? text : "");
        return reader.ReadAllEntries();
    }

    decltype(&mt_dic2_add) add_ = nullptr;
    decltype(&mt_dic2_del) del_ = nullptr;
    decltype(&mt_dic2_show) show_ = nullptr;
    decltype(&mt_dump_transdic_ex) dump_ = nullptr;
};

TEST_F(UserDictionaryEntryPoints, AddShowDeleteAndDumpOnTheUsersDictionary) {
    const std::string cat = Sjis("猫;名詞;(読み ねこ);cat((英品詞 noun));");
    // No user dictionary set: nothing to add to.
    EXPECT_NE(add_(VMT_CONTEXT, cat.c_str()), 0);
    EXPECT_EQ(LastError(), kDictionaryNotFound);

    ASSERT_EQ(library_->createDictionary(VMT_CONTEXT, "mine"), 0);
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "mine"), 0);
    ASSERT_EQ(add_(VMT_CONTEXT, cat.c_str()), 0);
    ASSERT_EQ(add_(VMT_CONTEXT, Sjis("猫;名詞;;kitty();").c_str()), 0);
    const auto shown = Shown(Sjis("猫"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].translations.at(0).text, u"cat");
    EXPECT_EQ(shown[0].attributes.at(0).value, WideOfCp932(Sjis("ねこ")));
    EXPECT_TRUE(Shown(Sjis("犬")).empty());

    // The failures, each with its own code.
    const struct {
        std::string line;
        bool deleting;
        int code;
    } refused[] = {
        {cat, false, kEntryAlreadyInDictionary},
        {Sjis("猫;名詞;;dog();"), true, kEntryNotInDictionary},
        {Sjis("猫(;名詞;;cat();"), false, kEntryDelimiterInField},
        {Sjis("猫;名詞;;"), false, kEntryTextInvalid},
    };
    for (const auto& r : refused) {
        EXPECT_NE(r.deleting ? del_(VMT_CONTEXT, r.line.c_str()) : add_(VMT_CONTEXT, r.line.c_str()), 0) << r.line;
        EXPECT_EQ(LastError(), r.code) << r.line;
    }

    ASSERT_EQ(del_(VMT_CONTEXT, cat.c_str()), 0);
    ASSERT_EQ(Shown(Sjis("猫")).size(), 1u);

    const std::string dump = folders_.temporary + "/mine.TMP";
    int count = -1;
    ASSERT_EQ(dump_(VMT_CONTEXT, "mine", "*", dump.c_str(), &count), 0);
    EXPECT_EQ(count, 1);
    EntryTextReader reader;
    reader.Point(u"U", ReadTestFile(dump));
    const auto dumped = reader.ReadAllEntries();
    ASSERT_EQ(dumped.size(), 1u);
    EXPECT_EQ(dumped[0].translations.at(0).text, u"kitty");
    EXPECT_NE(dump_(VMT_CONTEXT, "absent", "*", dump.c_str(), &count), 0);
    EXPECT_EQ(LastError(), kDictionaryNotFound);
}

// A user's entry wins over the system dictionary in translation, its word
// names the user dictionary's tag, and the word goes back to the system's
// once the entry is deleted.
TEST_F(UserDictionaryEntryPoints, AUserEntryChangesTheTranslation) {
    const std::string sentence = Sjis("猫が好きです。");
    const Translated plain = Translate(sentence);
    ASSERT_NE(plain.translation.find("cat"), std::string::npos) << plain.translation;

    ASSERT_EQ(library_->createDictionary(VMT_CONTEXT, "mine"), 0);
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "mine"), 0);
    const std::string entry = Sjis("猫;名詞;(読み ねこ);feline((英品詞 noun));");
    ASSERT_EQ(add_(VMT_CONTEXT, entry.c_str()), 0);
    const Translated mine = Translate(sentence);
    EXPECT_NE(mine.translation.find("feline"), std::string::npos) << mine.translation;
    EXPECT_EQ(mine.translation.find("cat"), std::string::npos) << mine.translation;
    EXPECT_NE(std::find(mine.information.begin(), mine.information.end(), "(u1)"), mine.information.end());
    EXPECT_NE(std::find(mine.tags.begin(), mine.tags.end(), std::make_pair(std::string("u1"), std::string("mine"))),
              mine.tags.end());
    // mt_dic_show_ex finds the user's headword too, with the code "u".
    const VendorDictionaryRow* table = nullptr;
    ASSERT_EQ(library_->showEntries(VMT_CONTEXT, Sjis("猫").c_str(), &table), 0);
    bool user = false;
    for (const VendorDictionaryRow* row = table; row && row->headword; ++row)
        for (const VendorTranslationRecord* t = row->translations; t && t->text; ++t)
            user = user || (std::string(t->text) == "feline" && std::string(t->dictionaryCode) == "u");
    EXPECT_TRUE(user);

    ASSERT_EQ(del_(VMT_CONTEXT, entry.c_str()), 0);
    EXPECT_EQ(Translate(sentence).translation, plain.translation);
}

}  // namespace
}  // namespace pennaro::je::testing
