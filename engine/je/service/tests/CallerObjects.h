#pragma once
// The caller's side of the J-to-E engine's tests: sources that hand their
// text in given chunks (through ITranslationSource or, one sentence a call,
// IPOSSettingTranslationSource), sinks that record what they are given, and a
// progress object that records its calls and signals Done. All are
// free-threaded: the job's worker calls them directly.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/SentenceAlignment.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/Event.h"

namespace pennaro::je::testing {

// A new object held through its most derived class (whose reference
// counting is unambiguous for an object of several interfaces).
template <typename T>
ComPtr<CComObjectNoLock<T>> MakeCallerObject() {
    CComObjectNoLock<T>* made = nullptr;
    EXPECT_EQ(CComObjectNoLock<T>::CreateInstance(&made), S_OK);
    return ComPtr<CComObjectNoLock<T>>(made);
}

// Hands its chunks one per ReadCharacters, then "" for good; with `endless`
// it hands the last chunk again and again. Counts its reads.
class PENNARO_MODULE_LOCAL ChunkSource : public CComObjectRootEx<CComMultiThreadModel>,
                                         public IDispatchImpl<ChunkSource, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<ChunkSource, ITranslationSource>(),
                                                 InterfaceEntryOf<ChunkSource, IDispatch, ITranslationSource>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadCharacters(BSTR* data) override;

    std::vector<std::u16string> chunks;
    bool endless = false;
    HRESULT failure = S_OK;      // answered by every read when set
    HANDLE gate = nullptr;       // every read waits for it when set
    int reads = 0;

  private:
    std::mutex lock_;
    std::size_t next_ = 0;
};

// The whole text as chunks of `size` characters.
std::vector<std::u16string> ChunksOf(std::u16string_view text, std::size_t size);

// Hands one sentence per ReadSentence (with empty part-of-speech arrays),
// then "". Offers ITranslationSource too, which a reader must not use.
class PENNARO_MODULE_LOCAL SentenceSource : public CComObjectRootEx<CComMultiThreadModel>,
                                            public IDispatchImpl<SentenceSource, IPOSSettingTranslationSource>,
                                            public IDispatchImpl<SentenceSource, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<SentenceSource, IPOSSettingTranslationSource>(),
            InterfaceEntryOf<SentenceSource, ITranslationSource>(),
            InterfaceEntryOf<SentenceSource, IDispatch, IPOSSettingTranslationSource>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadSentence(BSTR* data, VARIANT* starts, VARIANT* lengths, VARIANT* parts) override;
    HRESULT ReadCharacters(BSTR* data) override;

    std::vector<std::u16string> sentences;
    int characterReads = 0;

  private:
    std::size_t next_ = 0;
};

// One sentence a fancy sink received, its arrays decoded.
struct WrittenSentence {
    SentenceAlignment alignment;
    int consumed = 0;
    std::u16string text;
};

// What a sink was given; `onWrite` runs after each write.
class SinkRecord {
  public:
    void RecordText(BSTR text);
    void RecordSentence(const AlignmentVariantRefs& arrays, INT consumed, BSTR text);

    std::u16string Text();
    std::vector<WrittenSentence> Sentences();
    int PlainWrites();

    std::function<void()> onWrite;

  private:
    std::mutex lock_;
    std::u16string text_;
    std::vector<WrittenSentence> sentences_;
    int plainWrites_ = 0;
};

// ITranslationSink alone.
class PENNARO_MODULE_LOCAL PlainSink : public CComObjectRootEx<CComMultiThreadModel>,
                                       public IDispatchImpl<PlainSink, ITranslationSink>,
                                       public SinkRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<PlainSink, ITranslationSink>(),
                                                 InterfaceEntryOf<PlainSink, IDispatch, ITranslationSink>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR data) override;
};

// Both sink interfaces.
class PENNARO_MODULE_LOCAL FancySink : public CComObjectRootEx<CComMultiThreadModel>,
                                       public IDispatchImpl<FancySink, IFancyTranslationSink>,
                                       public IDispatchImpl<FancySink, ITranslationSink>,
                                       public SinkRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<FancySink, IFancyTranslationSink>(),
                                                 InterfaceEntryOf<FancySink, ITranslationSink>(),
                                                 InterfaceEntryOf<FancySink, IDispatch, IFancyTranslationSink>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR data) override;
    HRESULT WriteSentence(VARIANT dictId, VARIANT dictWordLen, VARIANT sourceStart, VARIANT sourceLength,
                          VARIANT sourcePOS, VARIANT sourceWhich, VARIANT targetStart, VARIANT targetLength,
                          VARIANT targetPOS, VARIANT targetWhich, INT consumed, BSTR text) override;
};

// A sink with neither sink interface.
class PENNARO_MODULE_LOCAL NoSink : public CComObjectRootEx<CComMultiThreadModel>,
                                    public IDispatchImpl<NoSink, ITranslationContext> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<NoSink, IDispatch, ITranslationContext>(),
                                                 InterfaceMapEnd()};
        return map;
    }
};

// Answers `frequency` (or fails with `frequencyFailure`), records the
// positions reported and the Done value, and sets its event at Done.
class PENNARO_MODULE_LOCAL RecordingProgress : public CComObjectRootEx<CComMultiThreadModel>,
                                               public IDispatchImpl<RecordingProgress, ISimpleTranslationProgress> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<RecordingProgress, ISimpleTranslationProgress>(),
            InterfaceEntryOf<RecordingProgress, IDispatch, ISimpleTranslationProgress>(), InterfaceMapEnd()};
        return map;
    }
    RecordingProgress();
    ~RecordingProgress();

    HRESULT get_NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

    // Waits (bounded; a test failure when it runs out) for Done.
    bool WaitForDone();
    std::vector<int> Reports();
    int DoneValue();

    FLOAT frequency = -1.0f;
    HRESULT frequencyFailure = S_OK;

  private:
    std::mutex lock_;
    std::vector<int> reports_;
    int done_ = -1;
    HANDLE event_;
};

// The object as the engine's methods take it: through the interface the
// engine calls it by.
inline IDispatch* AsDispatch(ChunkSource* source) { return static_cast<ITranslationSource*>(source); }
inline IDispatch* AsDispatch(SentenceSource* source) { return static_cast<IPOSSettingTranslationSource*>(source); }
inline IDispatch* AsDispatch(PlainSink* sink) { return static_cast<ITranslationSink*>(sink); }
inline IDispatch* AsDispatch(FancySink* sink) { return static_cast<IFancyTranslationSink*>(sink); }
inline IDispatch* AsDispatch(RecordingProgress* progress) { return static_cast<ISimpleTranslationProgress*>(progress); }
inline IDispatch* AsDispatch(pennaro::testing::RecordingErrorSink* errors) {
    return static_cast<ITranslationError*>(errors);
}

}  // namespace pennaro::je::testing
