// The J-to-E engine object's memory editing and user-file interfaces over the
// build's own translation library: a pair added through the engine is what
// its next translation finds, and each engine keeps its own name check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/ProgramFolder.h"
#include "engine/je/service/JeUserFiles.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace pennaro::je::testing {
namespace {

void PutDictionaryList(ITranslationEngine3* engine, const std::vector<std::u16string>& list) {
    const ComPtr<ITranslationPreferences2> prefs = PreferencesOf(engine);
    ASSERT_TRUE(prefs);
    for (std::size_t i = 0; i <= list.size(); ++i) {
        const std::string tag = "Dictionary_" + std::to_string(i);
        const std::u16string value = i < list.size() ? list[i] : u"";
        ASSERT_EQ(prefs->put_Preference(Bstr(std::u16string(tag.begin(), tag.end())).Get(), Bstr(value).Get()), S_OK);
    }
}

class JeEngineUserFiles : public JeEngineOverLibraryTest {};

TEST_F(JeEngineUserFiles, APairAddedThroughTheEngineIsItsNextTranslationsExactMatch) {
    const ComPtr<ITranslationEngine3> engine = NewEngine();
    ComPtr<ITMAEditing> memories;
    ASSERT_EQ(engine.As(&memories), S_OK);
    INT code = -1;
    Bstr memory(u"EXAMPLES");
    ASSERT_EQ(memories->CreateDictionary(memory.Get(), &code), S_OK);
    ASSERT_EQ(code, 0);
    Bstr source(u"猫が好きです。"), target(u"Cats are what I like.");
    ASSERT_EQ(memories->AddEntry(memory.Get(), source.Get(), target.Get(), &code), S_OK);
    ASSERT_EQ(code, 0);
    Variant listed;
    ASSERT_EQ(memories->GetDictionariesList(&listed, &code), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(NamesOf(listed), (std::vector<std::u16string>{u"file:///EXAMPLES.MQMJE", u"file:///_PENNAROUSER.MQMJE"}));

    // Memories are consulted with matching on; before the preferences list
    // it, the new one plays no part.
    ASSERT_EQ(PreferencesOf(engine.Get())->put_Preference(Bstr(u"UseFuzzy").Get(), Bstr(u"1").Get()), S_OK);
    std::vector<WrittenSentence> sentences = TranslateToFancySink(engine.Get(), u"猫が好きです。");
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_NE(sentences[0].text.find(u"cat"), std::u16string::npos);
    for (const SharedWordEntry& entry : sentences[0].alignment.entries)
        EXPECT_NE(entry.GetSourcePOS(), kExactMemoryMatchPartOfSpeech);

    PutDictionaryList(engine.Get(), {u"file:///EXAMPLES.MQMJE", u"file:///_PENNAROUSER.MQUJE"});
    sentences = TranslateToFancySink(engine.Get(), u"猫が好きです。");
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences[0].text, u"Cats are what I like. ");
    ASSERT_EQ(sentences[0].alignment.entries.size(), 1u);
    EXPECT_EQ(sentences[0].alignment.entries[0].GetSourcePOS(), kExactMemoryMatchPartOfSpeech);
    EXPECT_EQ(sentences[0].alignment.entries[0].GetDictId(), 0u);  // entry 0 of the list

    // The pair removed, the sentence is translated afresh.
    ASSERT_EQ(memories->DelEntry(memory.Get(), source.Get(), target.Get(), &code), S_OK);
    ASSERT_EQ(code, 0);
    sentences = TranslateToFancySink(engine.Get(), u"猫が好きです。");
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_NE(sentences[0].text, u"Cats are what I like. ");

    BSTR path = nullptr;
    EXPECT_EQ(memories->GetFullPath(memory.Get(), &path, &code), E_NOTIMPL);
    EXPECT_EQ(path, nullptr);
}

TEST_F(JeEngineUserFiles, EachEngineKeepsItsOwnNameCheck) {
    ComPtr<IZRDictionaryInformation> first, second;
    ASSERT_EQ(NewEngine().As(&first), S_OK);
    ASSERT_EQ(NewEngine().As(&second), S_OK);
    INT code = -1;
    Bstr edge(u"_X"), bad(u"x");
    ASSERT_EQ(first->IsValidNewFileName(4, edge.Get(), &code), S_OK);
    EXPECT_EQ(code, kJeNameHasEdgeUnderscore);
    ASSERT_EQ(second->IsValidNewFileName(2, bad.Get(), &code), S_OK);
    EXPECT_EQ(code, kJeNameHasBadCharacter);
    const auto message = [](IZRDictionaryInformation* info, INT asked, const char16_t* language) {
        Bstr text;
        EXPECT_EQ(info->GetErrorMessage(asked, Bstr(language).Get(), &text), S_OK);
        return std::u16string(text.View());
    };
    EXPECT_EQ(message(second.Get(), kJeNameHasBadCharacter, u"Japanese"),
              u"名前に使用できるのは、半角の英大文字（A-Z）と半角の数字（0-9）と半角のアンダーバー（_）だけです。");
    EXPECT_EQ(message(first.Get(), kJeNameHasEdgeUnderscore, u"English"), u"Invalid Dictionary Name");

    // The engine's files of a kind: made, listed by the other engine, removed.
    Bstr name(u"MYDICT");
    ASSERT_EQ(first->CreateDictionary(kJeUserDictionaryKind, name.Get(), &code), S_OK);
    EXPECT_EQ(code, 0);
    Variant listed;
    ASSERT_EQ(second->GetAvailableDictionaries(kJeUserDictionaryKind, &listed, &code), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(NamesOf(listed), (std::vector<std::u16string>{u"file:///MYDICT.MQUJE", u"file:///_PENNAROUSER.MQUJE"}));
    Bstr other(u"OTHER");
    EXPECT_EQ(second->RenameDictionary(kJeUserDictionaryKind, other.Get(), name.Get(), &code), E_FAIL);
    ASSERT_EQ(second->DeleteDictionary(kJeUserDictionaryKind, name.Get(), &code), S_OK);
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace pennaro::je::testing
