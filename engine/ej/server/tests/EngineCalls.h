#pragma once
// Calls on the engine's objects shared by the server tests: a job over
// recording caller objects, and late-bound calls by name through IDispatch,
// checked against the same calls through the virtual table: the engine, its
// preferences, its specification and a background translation. The engine's
// type library must be registered.
#include <gtest/gtest.h>

#include <string>

#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro::testing {

// Calls member `name` of `object` with `count` arguments (the last first).
inline HRESULT CallByName(IDispatch* object, const char16_t* name, WORD flags, VARIANT* arguments, UINT count,
                          Variant* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS params{};
    params.rgvarg = arguments;
    params.cArgs = count;
    return object->Invoke(id, IID_NULL, 0x409, flags, &params, result, nullptr, nullptr);
}

// The interface the object's type information describes (asked of the
// typed interface: a process proxy knows its type information by the
// interface it stands for).
inline GUID DescribedInterface(IDispatch* object) {
    UINT count = 0;
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    if (object->GetTypeInfo(0, 0x409, &info) != S_OK || !info) return GUID_NULL;
    TYPEATTR* attributes = nullptr;
    if (info->GetTypeAttr(&attributes) != S_OK) return GUID_NULL;
    const GUID described = attributes->guid;
    info->ReleaseTypeAttr(attributes);
    return described;
}

// The sink as StartTranslation takes it: plain or fancy.
inline IDispatch* SinkArgument(TextSink* sink) { return static_cast<ITranslationSink*>(sink); }
inline IDispatch* SinkArgument(FancySink* sink) { return static_cast<IFancyTranslationSink*>(sink); }

// A job of `engine` translating `text` into `sink` (a new one unless given)
// with a recording progress, once it has called Done (job null when it did
// not start or did not end within the bound).
template <typename Sink = TextSink>
struct PENNARO_MODULE_LOCAL FinishedJob {
    ComPtr<IDispatch> job;
    ComPtr<Sink> sink;
    ComPtr<DoneProgress> progress;
};

template <typename Sink = TextSink>
FinishedJob<Sink> TranslateInJob(ITranslationEngine3* engine, std::u16string text,
                                 ComPtr<Sink> sink = MakeHeld<Sink>()) {
    FinishedJob<Sink> finished{nullptr, std::move(sink), MakeHeld<DoneProgress>()};
    const ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    source->Give(std::move(text));
    source->End();
    EXPECT_EQ(engine->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                       SinkArgument(finished.sink.Get()),
                                       static_cast<ISimpleTranslationProgress*>(finished.progress.Get()),
                                       nullptr, &finished.job),
              S_OK);
    if (!finished.job || !finished.progress->WaitForDone()) finished.job.Reset();
    return finished;
}

inline void ExpectLateBoundCallsMatch(ITranslationEngine3* engine) {
    // The engine.
    EXPECT_EQ(DescribedInterface(engine), IID_ITranslationEngine3);
    Bstr direct;
    ASSERT_EQ(engine->Translate(Bstr(u"I read a book.").Get(), &direct), S_OK);
    // Translate(sourceText, [out] translatedText): the text comes back in the
    // by-reference argument.
    BSTR translated = nullptr;
    VARIANT arguments[2];
    arguments[1].vt = VT_BSTR;
    arguments[1].bstrVal = SysAllocString(u"I read a book.");
    arguments[0].vt = VT_BYREF | VT_BSTR;
    arguments[0].pbstrVal = &translated;
    ASSERT_EQ(CallByName(engine, u"Translate", DISPATCH_METHOD, arguments, 2, nullptr), S_OK);
    SysFreeString(arguments[1].bstrVal);
    EXPECT_FALSE(direct.View().empty());
    EXPECT_EQ(BstrView(translated), direct.View());
    SysFreeString(translated);

    // Its preferences: a value put by name is read through the vtable.
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine->get_Preferences(&preferences), S_OK);
    ASSERT_TRUE(preferences);
    ComPtr<ITranslationPreferences2> typed;
    ASSERT_EQ(preferences->QueryInterface(IID_ITranslationPreferences2, typed.AsOutVoid()), S_OK);
    EXPECT_EQ(DescribedInterface(typed.Get()), IID_ITranslationPreferences2);
    UINT changes = 0;
    ASSERT_EQ(typed->get_ChangeCount(&changes), S_OK);
    Variant counted;
    ASSERT_EQ(CallByName(preferences.Get(), u"ChangeCount", DISPATCH_PROPERTYGET, nullptr, 0, &counted), S_OK);
    ASSERT_EQ(VariantChangeType(&counted, &counted, 0, VT_I4), S_OK);
    EXPECT_EQ(static_cast<UINT>(counted.lVal), changes);

    // Its specification (dispatch only), by the locator's names.
    ComPtr<IDispatch> specification;
    ASSERT_EQ(engine->get_TranslationEngineSpecification(&specification), S_OK);
    ASSERT_TRUE(specification);
    Variant fullName;
    ASSERT_EQ(CallByName(specification.Get(), u"FullName", DISPATCH_PROPERTYGET, nullptr, 0, &fullName), S_OK);
    ASSERT_EQ(fullName.vt, VT_BSTR);
    EXPECT_EQ(BstrView(fullName.bstrVal), u"Pennaro V6 E to J Translation Engine 6.5");

    // A background translation once it has ended.
    const ComPtr<IDispatch> job = TranslateInJob(engine, u"I read a book.").job;
    ASSERT_TRUE(job);
    ComPtr<IBackgroundTranslation2> background;
    ASSERT_EQ(job->QueryInterface(IID_IBackgroundTranslation2, background.AsOutVoid()), S_OK);
    EXPECT_EQ(DescribedInterface(background.Get()), IID_IBackgroundTranslation2);
    // Its worker may still be leaving: Running is 1 or 0 either way.
    Variant byName;
    ASSERT_EQ(CallByName(job.Get(), u"Running", DISPATCH_PROPERTYGET, nullptr, 0, &byName), S_OK);
    ASSERT_EQ(VariantChangeType(&byName, &byName, 0, VT_I4), S_OK);
    EXPECT_TRUE(byName.lVal == 0 || byName.lVal == 1) << byName.lVal;
    // With its chain ended, the job refuses Progress, by name as well.
    INT consumed = 0;
    const HRESULT refused = background->get_Progress(&consumed);
    EXPECT_EQ(refused, E_INVALIDARG);
    EXPECT_EQ(CallByName(job.Get(), u"Progress", DISPATCH_PROPERTYGET, nullptr, 0, &byName), refused);
}

}  // namespace pennaro::testing
