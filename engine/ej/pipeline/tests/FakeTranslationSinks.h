#pragma once
// Caller-side objects that receive a translation: a progress object with a
// chosen NotificationFrequency that records every report, and sinks offering
// ITranslationSink, IFancyTranslationSink or both, recording every call.
#include <functional>
#include <string>
#include <vector>

#include "engine/common/SentenceAlignment.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::testing {

class PENNARO_MODULE_LOCAL FakeProgress
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<FakeProgress, ISimpleTranslationProgress> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeProgress, IDispatch, ISimpleTranslationProgress>(),
            InterfaceEntryOf<FakeProgress, ISimpleTranslationProgress>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT get_NotificationFrequency(FLOAT* value) override {
        ++frequencyReads;
        *value = seconds;
        return frequencyResult;
    }
    HRESULT NoteBytesProcessed(INT characters) override {
        reports.push_back(characters);
        if (onReport) onReport();
        return reportResult;
    }
    HRESULT Done(LONG) override { return S_OK; }

    FLOAT seconds = 0;
    HRESULT frequencyResult = S_OK;
    HRESULT reportResult = S_OK;
    std::function<void()> onReport;
    int frequencyReads = 0;
    std::vector<INT> reports;
};

// One call a sink received.
struct SinkCall {
    bool fancy = false;  // WriteSentence rather than WriteCharacters
    std::u16string text;
    INT inputTextConsumed = 0;
    SentenceAlignment alignment;  // read back from the ten arrays
    FlatAlignment flat;
};

// Shared by the sink variants: the calls, a result to answer and a hook run
// inside every call.
struct SinkRecord {
    std::vector<SinkCall> calls;
    HRESULT result = S_OK;
    std::function<void()> onCall;

    HRESULT Plain(BSTR data) {
        SinkCall call;
        call.text = std::u16string(BstrView(data));
        calls.push_back(std::move(call));
        if (onCall) onCall();
        return result;
    }
    HRESULT Fancy(const AlignmentVariantRefs& arrays, INT consumed, BSTR text) {
        SinkCall call;
        call.fancy = true;
        call.text = std::u16string(BstrView(text));
        call.inputTextConsumed = consumed;
        call.alignment = SentenceAlignment::FromVariantArrays(arrays);
        call.flat = call.alignment.ToFlatArrays();
        calls.push_back(std::move(call));
        if (onCall) onCall();
        return result;
    }
};

class PENNARO_MODULE_LOCAL PlainSink : public CComObjectRootEx<CComMultiThreadModel>,
                                      public IDispatchImpl<PlainSink, ITranslationSink>,
                                      public SinkRecord {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<PlainSink, IDispatch, ITranslationSink>(),
            InterfaceEntryOf<PlainSink, ITranslationSink>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR data) override { return Plain(data); }
};

#define PENNARO_FAKE_WRITE_SENTENCE                                                            \
    HRESULT WriteSentence(VARIANT a0, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,          \
                          VARIANT a5, VARIANT a6, VARIANT a7, VARIANT a8, VARIANT a9,          \
                          INT consumed, BSTR text) override {                                  \
        return Fancy({&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9}, consumed, text);     \
    }

class PENNARO_MODULE_LOCAL FancySink : public CComObjectRootEx<CComMultiThreadModel>,
                                      public IDispatchImpl<FancySink, IFancyTranslationSink>,
                                      public SinkRecord {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FancySink, IDispatch, IFancyTranslationSink>(),
            InterfaceEntryOf<FancySink, IFancyTranslationSink>(), InterfaceMapEnd()};
        return map;
    }
    PENNARO_FAKE_WRITE_SENTENCE
};

class PENNARO_MODULE_LOCAL BothSink : public CComObjectRootEx<CComMultiThreadModel>,
                                     public IDispatchImpl<BothSink, IFancyTranslationSink>,
                                     public IDispatchImpl<BothSink, ITranslationSink>,
                                     public SinkRecord {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<BothSink, IDispatch, IFancyTranslationSink>(),
            InterfaceEntryOf<BothSink, IFancyTranslationSink>(),
            InterfaceEntryOf<BothSink, ITranslationSink>(), InterfaceMapEnd()};
        return map;
    }
    PENNARO_FAKE_WRITE_SENTENCE
    HRESULT WriteCharacters(BSTR data) override { return Plain(data); }
};

#undef PENNARO_FAKE_WRITE_SENTENCE

// A new BothSink held through its fancy interface (a pointer to the class
// itself reaches IUnknown twice); `object` points at the sink.
inline ComPtr<IFancyTranslationSink> MakeBothSink(BothSink*& object) {
    CComObject<BothSink>* made = nullptr;
    CComObject<BothSink>::CreateInstance(&made);
    object = made;
    return ComPtr<IFancyTranslationSink>(static_cast<IFancyTranslationSink*>(made));
}

}  // namespace pennaro::testing
