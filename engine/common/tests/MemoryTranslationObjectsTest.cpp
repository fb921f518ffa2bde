#include "engine/common/MemoryTranslationObjects.h"

#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/ServerModule.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro::testing {
namespace {

TEST(MemoryTranslationSourceTest, HandsOverItsWholeTextOnceThenNothing) {
    const auto source = MakeUnlockedObject<MemoryTranslationSource>();
    const std::u16string text(u"First.\0Second.", 14);
    source->SetText(text);
    Bstr read;
    ASSERT_EQ(source->ReadCharacters(&read), S_OK);
    EXPECT_EQ(read.View(), text);  // by its length, the NUL and what follows included
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(source->ReadCharacters(&read), S_OK);
        EXPECT_FALSE(read.IsNull());
        EXPECT_EQ(read.Length(), 0u);
    }
    EXPECT_EQ(source->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
}

TEST(MemoryTranslationSinkTest, AppendsWhatItIsGiven) {
    const auto sink = MakeUnlockedObject<MemoryTranslationSink>();
    ASSERT_EQ(sink->WriteCharacters(Bstr(u"私は").Get()), S_OK);
    ASSERT_EQ(sink->WriteCharacters(nullptr), S_OK);
    ASSERT_EQ(sink->WriteCharacters(Bstr(u"").Get()), S_OK);
    ASSERT_EQ(sink->WriteCharacters(Bstr(u"本を読みました。\n").Get()), S_OK);
    EXPECT_EQ(sink->Text(), u"私は本を読みました。\n");
}

TEST(TranslationEngineProgressTest, DoneSetsItsEventAndNeedsOne) {
    const auto progress = MakeUnlockedObject<TranslationEngineProgress>();
    FLOAT frequency = 0;
    ASSERT_EQ(progress->get_NotificationFrequency(&frequency), S_OK);
    EXPECT_EQ(frequency, -1.0F);
    EXPECT_EQ(progress->NoteBytesProcessed(10), S_OK);
    EXPECT_EQ(progress->Done(1), E_INVALIDARG);

    const HANDLE event = CreateEvent(FALSE, FALSE);
    progress->SetDoneEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(progress->Done(0), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(MemoryTranslationObjectsTest, TheyHoldNoLockOnTheModule) {
    CComModule module;
    module.Init({});
    {
        const auto source = MakeUnlockedObject<MemoryTranslationSource>();
        const auto sink = MakeUnlockedObject<MemoryTranslationSink>();
        const auto progress = MakeUnlockedObject<TranslationEngineProgress>();
        EXPECT_EQ(module.GetLockCount(), 0);
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(source->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
        ComPtr<ITranslationSink> asSink;
        EXPECT_EQ(source->QueryInterface(IID_ITranslationSink, asSink.AsOutVoid()), E_NOINTERFACE);
    }
    EXPECT_EQ(module.GetLockCount(), 0);
}

}  // namespace
}  // namespace pennaro::testing
