#pragma once
// The command line's side of a translation job: the source that hands the
// engine the input (CommandLineSource), the sinks that write the Japanese
// to standard output as sentences arrive (TextOutputSink; AligningSink also
// prints each sentence's word alignment), and the error interface that
// prints the engine's reports (ErrorLines). The engine's worker calls them;
// the command line reads them between jobs.
#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>

#include "apps/translate/CommandLineInput.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

class OutputText;

// Hands the current job's chunks of a CommandLineInput, then "" for good.
class PENNARO_MODULE_LOCAL CommandLineSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<CommandLineSource, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    void SetInput(CommandLineInput* input) { input_ = input; }
    // Line mode: every sentence before the next chunk has been written once
    // the engine asks for that chunk, so the line ends that lead it are
    // written to `output` before the next line is read (someone typing sees
    // each line's translation end its line at once); the output drops them
    // from the front of the next sentence. Null: nothing written ahead.
    void SetLineEndsAhead(OutputText* output) { lineEndsAhead_ = output; }

    // A file that cannot be read ends the input with E_FAIL; the failure is
    // kept for the command line to print.
    HRESULT ReadCharacters(BSTR* data) override;
    std::string Failure();

  private:
    CommandLineInput* input_ = nullptr;
    OutputText* lineEndsAhead_ = nullptr;
    std::mutex lock_;
    std::string failure_;
};

// Writes the text it receives to a stream as UTF-8 (flushed after every
// write) and counts the line ends at the end of what it wrote, so that the
// command line can give back line ends the pipeline drops at a job's end.
class OutputText {
  public:
    void SetStream(std::ostream* out) { out_ = out; }
    // A new job: the line ends counted from here.
    void StartJob() {
        trailingLineEnds_ = 0;
        ahead_ = 0;
    }
    // Writes the text, less the line ends written ahead of it (and any
    // blanks before them).
    void Write(std::u16string_view text);
    // Writes line ends until what was written ends in `count` of them.
    void EndWithLineEnds(std::size_t count);
    // Writes `count` line ends now that lead the next text to be written:
    // that many are dropped from its front.
    void WriteLineEndsAhead(std::size_t count);

  private:
    void Put(std::u16string_view text);

    std::ostream* out_ = nullptr;
    std::size_t trailingLineEnds_ = 0;
    std::size_t ahead_ = 0;
};

class PENNARO_MODULE_LOCAL TextOutputSink
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TextOutputSink, ITranslationSink>,
      public OutputText {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    HRESULT WriteCharacters(BSTR data) override;
};

// Writes each sentence as TextOutputSink does and prints its word pairs on
// `alignment`, one line per pair:
//   align: target S+L "japanese" source S+L "english" dictionary D ...
// Source spans are offsets in the whole input (UTF-16 units, the user's own
// line ends), target spans offsets in the sentence's Japanese.
class PENNARO_MODULE_LOCAL AligningSink
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<AligningSink, IFancyTranslationSink>,
      public OutputText {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    void SetAlignment(std::ostream* alignment, const CommandLineInput* input) {
        alignment_ = alignment;
        input_ = input;
    }
    // A new job: its sentences' texts begin at the job's start.
    void StartJob() { consumed_ = 0; }

    HRESULT WriteSentence(VARIANT sharedDictId, VARIANT sharedDictWordLen, VARIANT sourceStart,
                          VARIANT sourceLength, VARIANT sourcePOS, VARIANT sourceWhich,
                          VARIANT targetStart, VARIANT targetLength, VARIANT targetPOS,
                          VARIANT targetWhich, INT inputTextConsumed, BSTR outputText) override;

  private:
    // The job offset of `offset` of the sentence's text as the sink gets it
    // (every line end as CR LF), the sentence beginning at job offset `start`.
    std::size_t JobOffset(std::size_t start, std::size_t offset) const;

    std::ostream* alignment_ = nullptr;
    const CommandLineInput* input_ = nullptr;
    std::size_t consumed_ = 0;
};

// Prints every report as "pennaro-translate: severity S, code C: summary"
// and remembers whether one had severity 3.
class PENNARO_MODULE_LOCAL ErrorLines : public CComObjectRootEx<CComMultiThreadModel>,
                                        public IDispatchImpl<ErrorLines, ITranslationError> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override;

    void SetStream(std::ostream* out) { out_ = out; }
    bool ErrorReported() const { return severeReports_ != 0; }
    // The reports of severity 3 so far.
    std::size_t SevereReports() const { return severeReports_; }

  private:
    std::mutex lock_;
    std::ostream* out_ = nullptr;
    std::atomic<std::size_t> severeReports_{0};
};

// A new object held by the returned pointer.
template <typename T>
ComPtr<T> MakeCommandLineObject() {
    CComObject<T>* made = nullptr;
    const HRESULT hr = CComObject<T>::CreateInstance(&made);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return ComPtr<T>(static_cast<T*>(made));
}

}  // namespace pennaro
