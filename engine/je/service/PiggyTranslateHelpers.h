#pragma once
// Translating a client's text sentence by sentence outside a markup chain:
// the background job's plain road, and the engine's other plain-text
// translators. A helper holds the caller's source, preferences and error
// interface, reads the next sentence (SentenceLexer, or the source's own
// sentences when it offers IPOSSettingTranslationSource), translates it
// through the translation library and hands the result to its
// DeliverSentence.
//
//   SimplePiggyTranslateHelper             DeliverSentence is the caller's;
//   SimplePiggyTranslateHelperWithProgress  time-based progress reports;
//   ...WithProgressAndNormalSink            writes to the caller's sink:
//                                           IFancyTranslationSink's
//                                           WriteSentence with the ten
//                                           alignment arrays when it offers
//                                           it, else ITranslationSink's
//                                           WriteCharacters.
//
// Source, sink and library failures are thrown (HRESULTs as `long`s, the
// wrapper's exceptions) to the helper's owner; the end of the source is no
// failure. A helper belongs to one thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/SentenceAlignment.h"
#include "engine/je/service/SentenceLexer.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je {

// The dictionary id a chain sentence's words get when they came from no
// dictionary.
inline constexpr std::uint32_t kChainNoDictionaryId = 30003;

class SimplePiggyTranslateHelper {
  public:
    SimplePiggyTranslateHelper(IDispatch* source, IDispatch* preferences, IDispatch* errorInterface);
    virtual ~SimplePiggyTranslateHelper();
    SimplePiggyTranslateHelper(const SimplePiggyTranslateHelper&) = delete;
    SimplePiggyTranslateHelper& operator=(const SimplePiggyTranslateHelper&) = delete;

    // Reads, translates and delivers the next sentence; false at the end of
    // the source. With HandleInputEMailPrefixes on (also when absent or
    // empty) the quoting runs of the sentence's lines are blanked first.
    bool TranslateNextSentence();
    // The translation of one sentence with a blank added after it unless it
    // is empty or ends in white space; its word alignment in `alignment`.
    void TranslateSentence(std::u16string_view sentence, std::u16string& translation,
                           std::vector<SharedWordEntry>& alignment);
    // TranslateSentence for a markup chain: words of no dictionary get
    // kChainNoDictionaryId, then SourceDone.
    void TranslateChainSentence(std::u16string_view sentence, std::u16string& translation,
                                std::vector<SharedWordEntry>& alignment);

    // The source characters read into sentences so far.
    std::uint32_t SourcePosition() const;

  protected:
    virtual void SourceDone(std::u16string_view /*source*/) {}
    // Up to `maximum` alternative translations of the sentence from the
    // library's word matrix, each to DeliverSentence with the sentence's
    // length (the sentence's own translation is not among them).
    void TranslateAlternatives(std::u16string_view sentence, std::size_t maximum);
    virtual void DeliverSentence(const std::vector<SharedWordEntry>& alignment, std::size_t sourceLength,
                                 std::u16string_view translation) = 0;

    IDispatch* Preferences() const { return preferences_.Get(); }

  private:
    // The next sentence; "" at the end of the source.
    std::u16string NextSentence();

    ComPtr<IDispatch> source_;
    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> errorInterface_;
    SentenceLexer lexer_;
    std::unique_ptr<SentenceLexer::InputCharStream> stream_;
    std::uint32_t sentenceSourcePosition_ = 0;  // read through ReadSentence
};

class SimplePiggyTranslateHelperWithProgress : public SimplePiggyTranslateHelper {
  public:
    // The report period is the progress object's NotificationFrequency in
    // milliseconds, read once now; a negative or unreadable frequency, or no
    // object, gives kNoProgressPeriod.
    SimplePiggyTranslateHelperWithProgress(IDispatch* source, IDispatch* progress,
                                           IDispatch* preferences, IDispatch* errorInterface);

    static constexpr std::uint32_t kNoProgressPeriod = 0xFFFFFF;
    std::uint32_t ReportPeriod() const { return period_; }

  protected:
    // Reports SourcePosition() through NoteBytesProcessed once a period has
    // passed since the last report (the clock of platform/sync/TickCount.h;
    // elapsed time is unsigned, so the counter's wrap is harmless).
    void DeliverSentence(const std::vector<SharedWordEntry>& alignment, std::size_t sourceLength,
                         std::u16string_view translation) override;

  private:
    ComPtr<ISimpleTranslationProgress> progress_;
    std::uint32_t period_ = kNoProgressPeriod;
    std::uint32_t lastReport_ = 0;
};

class SimplePiggyTranslateHelperWithProgressAndNormalSink : public SimplePiggyTranslateHelperWithProgress {
  public:
    // A null sink throws E_INVALIDARG.
    SimplePiggyTranslateHelperWithProgressAndNormalSink(IDispatch* source, IDispatch* sink,
                                                        IDispatch* progress, IDispatch* preferences,
                                                        IDispatch* errorInterface);

  protected:
    // The progress step, then the sentence to the sink; a sink with neither
    // interface throws E_NOINTERFACE, a failing write its HRESULT.
    void DeliverSentence(const std::vector<SharedWordEntry>& alignment, std::size_t sourceLength,
                         std::u16string_view translation) override;

  private:
    ComPtr<IDispatch> sink_;
};

}  // namespace pennaro::je
