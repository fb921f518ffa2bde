#include "apps/translate/AlternatesCommandLine.h"

#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/translate/CommandLineInput.h"
#include "apps/translate/CommandLineObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

constexpr UINT kNoSelection = 0xFFFFFFFF;

// Hands out one line as one sentence (without part-of-speech settings),
// then "" for good.
class PENNARO_MODULE_LOCAL LineSentenceSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<LineSentenceSource, IPOSSettingTranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<LineSentenceSource, IPOSSettingTranslationSource>(),
            InterfaceEntryOf<LineSentenceSource, IDispatch, IPOSSettingTranslationSource>(), InterfaceMapEnd()};
        return map;
    }
    void SetLine(std::u16string line) { line_ = std::move(line); }

    HRESULT ReadSentence(BSTR* data, VARIANT* starts, VARIANT* lengths, VARIANT* names) override {
        if (data == nullptr) return E_POINTER;
        for (VARIANT* v : {starts, lengths, names})
            if (v != nullptr) VariantInit(v);
        *data = SysAllocStringLen(line_.data(), static_cast<UINT>(line_.size()));
        line_.clear();
        return *data == nullptr ? E_OUTOFMEMORY : S_OK;
    }

  private:
    std::u16string line_;
};

// Keeps the text of every sentence written to it.
class PENNARO_MODULE_LOCAL AlternatesCollector
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<AlternatesCollector, ITranslationSink> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<AlternatesCollector, ITranslationSink>(),
            InterfaceEntryOf<AlternatesCollector, IDispatch, ITranslationSink>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR data) override {
        texts_.emplace_back(BstrView(data));
        return S_OK;
    }
    std::vector<std::u16string> Take() { return std::move(texts_); }

  private:
    std::vector<std::u16string> texts_;
};

std::u16string FromUtf8(const std::string& text) {
    return DecodeCodePage(text, kCodePageUtf8).value_or(std::u16string(1, u'\uFFFD'));
}

std::string ToUtf8(const std::u16string& text) { return EncodeCodePage(text, kCodePageUtf8).value_or(""); }

// A translation as one field of the output line: its line ends and tabs
// (a page's markup may hold some) read as blanks.
std::u16string AsField(std::u16string text) {
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    for (char16_t& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    return text;
}

}  // namespace

int RunAlternatesCommandLine(const TranslateArguments& arguments, ITranslationEngine3* engine,
                             IDispatch* errors, std::istream& standardInput, std::ostream& out, std::ostream& err) {
    ComPtr<IAlternateTranslation2> alternates;
    if (FAILED(engine->QueryInterface(IID_IAlternateTranslation2, alternates.AsOutVoid())) || !alternates) {
        err << "pennaro-translate: the engine offers no alternate translations\n";
        return 1;
    }
    const std::u16string selected = arguments.select ? FromUtf8(*arguments.select) : std::u16string();
    const ComPtr<LineSentenceSource> source = MakeCommandLineObject<LineSentenceSource>();
    const ComPtr<AlternatesCollector> sink = MakeCommandLineObject<AlternatesCollector>();
    int status = 0;
    for (const TranslateInput& input : arguments.inputs) {
        std::unique_ptr<std::istream> owned;
        std::istream* stream = nullptr;
        try {
            stream = OpenTranslateInput(input, standardInput, owned);
        } catch (const std::runtime_error& e) {
            err << "pennaro-translate: " << e.what() << '\n';
            return 1;
        }
        for (std::string bytes; std::getline(*stream, bytes);) {
            if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            const std::u16string line = FromUtf8(bytes);
            if (line.find_first_not_of(u" \t") == std::u16string::npos) {
                out << '\n' << std::flush;
                continue;
            }
            UINT start = kNoSelection, end = kNoSelection;
            if (const std::size_t at = selected.empty() ? std::u16string::npos : line.find(selected);
                at != std::u16string::npos) {
                start = static_cast<UINT>(at);
                end = static_cast<UINT>(at + selected.size());
            }
            source->SetLine(line);
            const HRESULT hr = alternates->GenerateAlternates(
                static_cast<IPOSSettingTranslationSource*>(source.Get()), static_cast<ITranslationSink*>(sink.Get()),
                nullptr, static_cast<UINT>(arguments.alternatives), start, end, errors);
            std::vector<std::u16string> texts = sink->Take();
            if (FAILED(hr)) status = 1;
            std::string written;
            for (std::size_t i = 0; i < texts.size() && i < arguments.alternatives; ++i) {
                if (i) written += '\t';
                written += ToUtf8(AsField(texts[i]));
            }
            out << written << '\n' << std::flush;
        }
    }
    return out ? status : 1;
}

}  // namespace pennaro
