// The J-to-E engine as a local server over a private session bus: reached
// through the locator, serving the command line, calling a client's sink back
// from its worker, ending with its last object, and never started by an
// English-only command line; a memory a client makes and fills there
// serving the next translation; a word's alternates, and a choice learnt
// there still taken by the next server; sentence ends and a page's context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <thread>

#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/common/tests/bus/EngineServerBusTest.h"
#include "engine/ej/server/tests/EngineCalls.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/com/Activation.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/interfaces/JeTranslationEngine.h"
#include "platform/sync/Mutex.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/ServerRegistration.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kEngineClass[] = u"{66751F80-812B-498C-8067-36D242D343E9}";
constexpr char kSentences[] = "私は学生です。彼は先生です。";
constexpr char kEnglish[] = "I am a student. He is a teacher.";
const CLSID& kClass = ZRJETranslationEngineLib::CLSID_TranslationEngine;

class JeEngineServerBus : public EngineServerBusTest {
  protected:
    JeEngineServerBus() : EngineServerBusTest(JE_ENGINE_SERVER, kClass, kEngineClass, TRANSLATE_PROGRAM) {}
};

TEST_F(JeEngineServerBus, TheLocatorHandsOutTheEngineThatTranslatesJapanese) {
    RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
    ComPtr<IDispatch> locator;
    ASSERT_EQ(CoCreateInstance(TranslationEngineLocatorLib::CLSID_TranslationEngineLocator, nullptr,
                               CLSCTX_LOCAL_SERVER, IID_IDispatch, locator.AsOutVoid()),
              S_OK);
    // The locator, another process, lists the pair.
    Variant pairs;
    ASSERT_EQ(CallByName(locator.Get(), u"AllLanguagePairs", DISPATCH_PROPERTYGET, nullptr, 0, &pairs), S_OK);
    ASSERT_EQ(pairs.vt & VT_ARRAY, VT_ARRAY);
    bool listed = false;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(pairs.parray)); ++i) {
        Variant element;
        ASSERT_EQ(SafeArrayGetElement(pairs.parray, &i, &element), S_OK);
        const VARIANT* text = &element;
        listed = listed || (text->vt == VT_BSTR && BstrView(text->bstrVal) == u"Japanese to English");
    }
    EXPECT_TRUE(listed);

    Variant name(std::u16string_view(u"Pennaro V6 J to E Translation Engine 6.5"));
    Variant specification;
    ASSERT_EQ(CallByName(locator.Get(), u"GetTranslationEngineByName", DISPATCH_METHOD, &name, 1, &specification),
              S_OK);
    ASSERT_EQ(specification.vt, VT_DISPATCH);
    Variant made;
    ASSERT_EQ(CallByName(specification.pdispVal, u"GetRemoteTranslationEngine", DISPATCH_METHOD, nullptr, 0, &made),
              S_OK);
    ASSERT_EQ(made.vt, VT_DISPATCH);
    ComPtr<ITranslationEngine3> engine;
    ASSERT_EQ(made.pdispVal->QueryInterface(IID_ITranslationEngine3, engine.AsOutVoid()), S_OK);
    const pid_t server = ClassObjectOwner(kClass);
    ASSERT_GT(server, 0);
    EXPECT_NE(server, getpid());
    EXPECT_EQ(Translate(engine.Get(), u"私は学生です。彼は先生です。"), u"I am a student. He is a teacher. ");
}

TEST_F(JeEngineServerBus, TheCommandLineIsServedByAnActivatedServer) {
    const std::string starts = RecordStarts();
    const ProgramOutput inProcess = CommandLine({"--from", "ja", kSentences}, true);
    ASSERT_EQ(inProcess.status, 0) << inProcess.err;
    EXPECT_EQ(inProcess.out, std::string(kEnglish) + "\n");
    EXPECT_EQ(StartsRecorded(starts), 0);

    const ProgramOutput served = CommandLine({"--from", "ja", kSentences});
    EXPECT_EQ(served.status, 0) << served.err;
    EXPECT_EQ(served.out, inProcess.out);
    EXPECT_EQ(served.err, "");
    EXPECT_EQ(StartsRecorded(starts), 1);
}

TEST_F(JeEngineServerBus, TheRunningServerHoldsItsMarker) {
    EXPECT_EQ(OpenMutex("JeEngineServer"), nullptr);
    ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const pid_t server = ClassObjectOwner(kClass);
    ASSERT_GT(server, 0);
    const HANDLE marker = OpenMutex("JeEngineServer");
    EXPECT_NE(marker, nullptr);
    if (marker != nullptr) CloseHandle(marker);
    engine.Reset();
    EXPECT_TRUE(ProcessEnds(server));
}

TEST_F(JeEngineServerBus, TheSinkIsCalledBackFromTheServersWorker) {
    const ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const ComPtr<FancySink> sink = MakeHeld<FancySink>();
    std::set<DWORD> threads;
    std::mutex threadsLock;
    sink->onCall = [&] {
        std::lock_guard hold(threadsLock);
        threads.insert(GetCurrentThreadId());
    };
    const auto finished = TranslateInJob(engine.Get(), u"私は学生です。彼は先生です。", sink);
    ASSERT_TRUE(finished.job);
    EXPECT_EQ(finished.progress->DoneCalls(), std::vector<LONG>{1});
    ASSERT_EQ(sink->calls.size(), 2u);
    EXPECT_TRUE(sink->calls[0].fancy);
    EXPECT_EQ(sink->calls[0].text + sink->calls[1].text, u"I am a student. He is a teacher. ");
    EXPECT_FALSE(sink->calls[0].alignment.entries.empty());
    std::lock_guard hold(threadsLock);
    EXPECT_FALSE(threads.empty());
    EXPECT_EQ(threads.count(GetCurrentThreadId()), 0u);
}

TEST_F(JeEngineServerBus, TheServerStaysWhileAJobLivesAndEndsWithTheLastObject) {
    ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const pid_t server = ClassObjectOwner(kClass);
    ASSERT_GT(server, 0);
    // A job whose source holds back its text keeps running.
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    const ComPtr<TextSink> sink = MakeHeld<TextSink>();
    const ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
    ComPtr<IDispatch> job;
    ASSERT_EQ(engine->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                       static_cast<ITranslationSink*>(sink.Get()),
                                       static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &job),
              S_OK);
    engine.Reset();
    // A second client is served meanwhile, by the same server.
    const ProgramOutput other = CommandLine({"--from", "ja", kSentences});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, std::string(kEnglish) + "\n");
    EXPECT_EQ(ClassObjectOwner(kClass), server);
    // The job goes on and ends; only its release ends the server.
    source->Give(u"猫です。");
    source->End();
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(ClassObjectOwner(kClass), server);
    job.Reset();
    EXPECT_TRUE(ProcessEnds(server));
}

// The sentence ends and a page's context from the server: the server reads
// the client's source back across the bus, and a context it hands out keeps
// it running after the engine is gone.
TEST_F(JeEngineServerBus, SentenceEndsAndContextsComeFromTheServer) {
    ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const pid_t server = ClassObjectOwner(kClass);
    ASSERT_GT(server, 0);
    ComPtr<ISentenceEndFinder3> finder;
    ASSERT_EQ(engine->QueryInterface(IID_ISentenceEndFinder3, finder.AsOutVoid()), S_OK);
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    source->Give(u"一行目です\r\n\r\n二行目です。");
    source->End();
    Variant ends;
    ASSERT_EQ(finder->FindNextEndsTimed(static_cast<ITranslationSource*>(source.Get()), 0, nullptr, 100000, &ends),
              S_OK);
    ASSERT_EQ(ends.vt, VT_ARRAY | VT_UI4);
    std::vector<UINT> positions;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(ends.parray)); ++i) {
        UINT value = 0;
        ASSERT_EQ(SafeArrayGetElement(ends.parray, &i, &value), S_OK);
        positions.push_back(value);
    }
    EXPECT_EQ(positions, (std::vector<UINT>{5, 15}));

    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine->get_Preferences(&preferences), S_OK);
    ComPtr<ITranslationPreferences2> settable;
    ASSERT_EQ(preferences->QueryInterface(IID_ITranslationPreferences2, settable.AsOutVoid()), S_OK);
    ASSERT_EQ(settable->put_Preference(Bstr(u"HTML").Get(), Bstr(u"1").Get()), S_OK);
    ComPtr<ITranslationContextProducer> producer;
    ASSERT_EQ(engine->QueryInterface(IID_ITranslationContextProducer, producer.AsOutVoid()), S_OK);
    LONG has = 0;
    EXPECT_EQ(producer->HasContext(&has), S_OK);
    EXPECT_EQ(has, 1);
    const ComPtr<ChunkSource> page = MakeHeld<ChunkSource>();
    page->Give(u"<html><body><p>私は");
    page->End();
    ComPtr<IDispatch> made;
    ASSERT_EQ(producer->BuildContext(nullptr, static_cast<ITranslationSource*>(page.Get()), &made), S_OK);
    ASSERT_TRUE(made);
    ComPtr<IStringArrayTranslationContext> context;
    ASSERT_EQ(made->QueryInterface(IID_IStringArrayTranslationContext, context.AsOutVoid()), S_OK);
    UINT count = 0;
    ASSERT_EQ(context->GetStringCount(&count), S_OK);
    std::vector<std::u16string> strings;
    for (UINT i = 0; i < count; ++i) {
        Bstr text;
        ASSERT_EQ(context->GetString(i, &text), S_OK);
        strings.emplace_back(text.View());
    }
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"<html>", u"<body>", u"<p>"}));

    finder.Reset();
    producer.Reset();
    settable.Reset();
    preferences.Reset();
    engine.Reset();
    made.Reset();
    EXPECT_EQ(ClassObjectOwner(kClass), server);
    context.Reset();
    EXPECT_TRUE(ProcessEnds(server));
}

TEST_F(JeEngineServerBus, AnEnglishOnlyCommandLineNeverStartsTheServer) {
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    const std::string starts = RecordStarts();
    const ProgramOutput run = CommandLine({"I read a book."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.out.empty());
    EXPECT_EQ(StartsRecorded(starts), 0);
    EXPECT_EQ(ClassObjectOwner(kClass), 0);
}

TEST_F(JeEngineServerBus, APairAClientAddsIsTheNextTranslationsExactMatch) {
    const ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    ASSERT_NE(ClassObjectOwner(kClass), getpid());
    ComPtr<ITMAEditing> memories;
    ASSERT_EQ(engine.As(&memories), S_OK);
    INT code = -1;
    Bstr memory(u"EXAMPLES");
    ASSERT_EQ(memories->CreateDictionary(memory.Get(), &code), S_OK);
    ASSERT_EQ(code, 0);
    Bstr sentence(u"猫が好きです。"), pair(u"Cats are what I like.");
    ASSERT_EQ(memories->AddEntry(memory.Get(), sentence.Get(), pair.Get(), &code), S_OK);
    ASSERT_EQ(code, 0);
    // The same engine's other management interface lists the memory.
    ComPtr<IZRDictionaryInformation> files;
    ASSERT_EQ(engine.As(&files), S_OK);
    Variant listed;
    ASSERT_EQ(files->GetAvailableDictionaries(4, &listed, &code), S_OK);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(listed.vt, VT_ARRAY | VT_VARIANT);
    std::vector<std::u16string> names;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(listed.parray)); ++i) {
        Variant name;
        ASSERT_EQ(SafeArrayGetElement(listed.parray, &i, &name), S_OK);
        const VARIANT* text = &name;
        if (text->vt == VT_BSTR) names.emplace_back(BstrView(text->bstrVal));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"file:///EXAMPLES.MQMJE", u"file:///_PENNAROUSER.MQMJE"}));

    // The engine's preferences, an object in the server, list the memory
    // first with memory matching on.
    ComPtr<IDispatch> held;
    ASSERT_EQ(engine->get_Preferences(&held), S_OK);
    ComPtr<ITranslationPreferences2> preferences;
    ASSERT_EQ(held.As(&preferences), S_OK);
    const std::pair<const char16_t*, const char16_t*> values[] = {
        {u"UseFuzzy", u"1"},
        {u"Dictionary_0", u"file:///EXAMPLES.MQMJE"},
        {u"Dictionary_1", u"file:///_PENNAROUSER.MQUJE"},
        {u"Dictionary_2", u""},
    };
    for (const auto& [tag, value] : values)
        ASSERT_EQ(preferences->put_Preference(Bstr(tag).Get(), Bstr(value).Get()), S_OK);

    const auto finished = TranslateInJob(engine.Get(), u"猫が好きです。", MakeHeld<FancySink>());
    ASSERT_TRUE(finished.job);
    EXPECT_EQ(finished.progress->DoneCalls(), std::vector<LONG>{1});
    const ComPtr<FancySink>& sink = finished.sink;
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].text, u"Cats are what I like. ");
    const std::vector<SharedWordEntry>& entries = sink->calls[0].alignment.entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].GetSourcePOS(), je::kExactMemoryMatchPartOfSpeech);
    EXPECT_EQ(entries[0].GetDictId(), 0u);  // the memory's place in the list

    ASSERT_EQ(memories->RemoveDictionary(memory.Get(), &code), S_OK);
    EXPECT_EQ(code, 0);
}

// The alternates of 道 in "この道は狭い。" from the engine in the server.
ComPtr<IAlternateWordsInfo2> RoadAlternates(ITranslationEngine3* engine) {
    ComPtr<IAlternateWord3> words;
    EXPECT_EQ(engine->QueryInterface(IID_IAlternateWord3, words.AsOutVoid()), S_OK);
    if (!words) return {};
    ComPtr<IDispatch> made;
    EXPECT_EQ(words->GenerateAlternateWords(Bstr(u"この道は狭い。").Get(), 2, 3, 0, nullptr, 0, 0, &made), S_OK);
    ComPtr<IAlternateWordsInfo2> info;
    if (made) {
        EXPECT_EQ(made.As(&info), S_OK);
    }
    return info;
}

std::u16string TargetOf(IAlternateWordsInfo2* info, INT idx) {
    Bstr text;
    EXPECT_EQ(info->GetTrgText(idx, &text), S_OK);
    return std::u16string(text.View());
}

void PutPreference(ITranslationEngine3* engine, const char16_t* tag, const char16_t* value) {
    ComPtr<IDispatch> held;
    ASSERT_EQ(engine->get_Preferences(&held), S_OK);
    ComPtr<ITranslationPreferences2> preferences;
    ASSERT_EQ(held.As(&preferences), S_OK);
    ASSERT_EQ(preferences->put_Preference(Bstr(tag).Get(), Bstr(value).Get()), S_OK);
}

TEST_F(JeEngineServerBus, ALearntChoiceIsTheNextTranslationAlsoAfterTheServerRestarts) {
    constexpr char16_t kRoad[] = u"この道は狭い。";
    ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const pid_t server = ClassObjectOwner(kClass);
    ASSERT_GT(server, 0);
    ASSERT_NE(server, getpid());
    const std::u16string before = Translate(engine.Get(), kRoad);
    ASSERT_EQ(before, u"This road is narrow. ");

    ComPtr<IAlternateWordsInfo2> info = RoadAlternates(engine.Get());
    ASSERT_TRUE(info);
    UINT count = 0;
    ASSERT_EQ(info->get_count(&count), S_OK);
    ASSERT_GE(count, 3u);
    EXPECT_EQ(TargetOf(info.Get(), 0), u" road");
    const std::u16string chosen = TargetOf(info.Get(), 2);

    // Index 0 and a refused choice learn nothing.
    EXPECT_EQ(info->LearnChoice(0), S_OK);
    PutPreference(engine.Get(), u"DontLearnChoice", u"1");
    info = RoadAlternates(engine.Get());
    EXPECT_EQ(info->LearnChoice(2), S_OK);
    EXPECT_EQ(Translate(engine.Get(), kRoad), before);
    PutPreference(engine.Get(), u"DontLearnChoice", u"0");

    // The chosen word in place of the translated one, spans moved after it.
    SentenceAlignment alignment;
    for (const auto& [s, sl, t, tl] : {std::array<std::uint32_t, 4>{0, 2, 0, 4}, std::array<std::uint32_t, 4>{2, 1, 4, 5},
                                       std::array<std::uint32_t, 4>{4, 2, 12, 7}}) {
        SharedWordEntry e;
        e.sourceSpans.push_back({s, sl});
        e.targetSpans.push_back({t, tl});
        alignment.entries.push_back(std::move(e));
    }
    AlignmentVariants arrays;
    alignment.ToVariantArrays(arrays);
    BSTR text = Bstr(u"This road is narrow.").Detach();
    ASSERT_EQ(info->FancyGenerateChosenInflection(Bstr(kRoad).Get(), 2, 3, &arrays[0], &arrays[1], &arrays[2],
                                                  &arrays[3], &arrays[4], &arrays[5], 2, &text, &arrays[6],
                                                  &arrays[7], &arrays[8], &arrays[9]),
              S_OK);
    EXPECT_EQ(BstrView(text), u"This" + chosen + u" is narrow.");
    const SentenceAlignment after = SentenceAlignment::FromVariantArrays(arrays);
    ASSERT_EQ(after.entries.size(), 3u);
    EXPECT_EQ(after.entries[2].targetSpans.at(0).start, 12 + chosen.size() - 5);
    SysFreeString(text);

    // Whole-sentence alternates refuse a maximum of 1.
    ComPtr<IAlternateTranslation2> alternates;
    ASSERT_EQ(engine->QueryInterface(IID_IAlternateTranslation2, alternates.AsOutVoid()), S_OK);
    const ComPtr<FancySink> sink = MakeHeld<FancySink>();
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    source->Give(kRoad);
    source->End();
    EXPECT_EQ(alternates->GenerateAlternates(static_cast<ITranslationSource*>(source.Get()),
                                             static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 1, 0, 0,
                                             nullptr),
              E_INVALIDARG);
    ASSERT_EQ(alternates->GenerateAlternates(static_cast<ITranslationSource*>(source.Get()),
                                             static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 3, 0, 0,
                                             nullptr),
              S_OK);
    ASSERT_GE(sink->calls.size(), 2u);
    EXPECT_EQ(sink->calls[0].text, before);
    EXPECT_EQ(sink->calls[1].text, u"This path is narrow.");

    ASSERT_EQ(info->LearnChoice(2), S_OK);
    const std::u16string learnt = u"This" + chosen + u" is narrow. ";
    EXPECT_EQ(Translate(engine.Get(), kRoad), learnt);
    // Index 0 of this object is the word before learning: choosing it
    // learns nothing.
    EXPECT_EQ(info->LearnChoice(0), S_OK);
    EXPECT_EQ(Translate(engine.Get(), kRoad), learnt);

    // A new server process reads the learning dictionary afresh.
    info.Reset();
    alternates.Reset();
    engine.Reset();
    ASSERT_TRUE(ProcessEnds(server));
    engine = CreateEngine();
    ASSERT_TRUE(engine);
    EXPECT_NE(ClassObjectOwner(kClass), server);
    EXPECT_EQ(Translate(engine.Get(), kRoad), learnt);
}

// A sentence of a page: its alternatives come back from the server inside
// the sentence's markup, the sentence's own translation first.
TEST_F(JeEngineServerBus, TheAlternativesOfAPagesSentenceKeepItsMarkup) {
    const ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    PutPreference(engine.Get(), u"HTML", u"1");
    ComPtr<IAlternateTranslation2> alternates;
    ASSERT_EQ(engine->QueryInterface(IID_IAlternateTranslation2, alternates.AsOutVoid()), S_OK);
    const ComPtr<FancySink> sink = MakeHeld<FancySink>();
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    source->Give(u"<p>この<b>道</b>は狭い。");
    source->End();
    ASSERT_EQ(alternates->GenerateAlternates(static_cast<ITranslationSource*>(source.Get()),
                                             static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 3, 0, 0,
                                             nullptr),
              S_OK);
    ASSERT_EQ(sink->calls.size(), 3u);
    EXPECT_EQ(sink->calls[0].text, u"<p>This<b> road</b> is narrow. ");
    EXPECT_EQ(sink->calls[1].text, u"<p>This<b> path</b> is narrow.");
    for (const SinkCall& call : sink->calls) {
        EXPECT_EQ(call.inputTextConsumed, 17);
        EXPECT_TRUE(call.text.starts_with(u"<p>This<b> "));
    }
}

}  // namespace
}  // namespace pennaro::testing
