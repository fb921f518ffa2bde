#include "apps/translate/JapaneseLines.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <ostream>
#include <vector>

#include "apps/translate/CommandLineEngine.h"
#include "apps/translate/CommandLineObjects.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/text/CodePage.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

// Collects a line's sentences as the engine writes them, with each word
// pair's offsets in the line's source and in its whole English.
class PENNARO_MODULE_LOCAL JapaneseSentenceSink
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<JapaneseSentenceSink, IFancyTranslationSink> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<JapaneseSentenceSink, IFancyTranslationSink>(),
            InterfaceEntryOf<JapaneseSentenceSink, IDispatch, IFancyTranslationSink>(), InterfaceMapEnd()};
        return map;
    }

    struct Pair {
        TextSpan source;  // in the line
        TextSpan target;  // in the English
        SharedWordEntry entry;
    };

    HRESULT WriteSentence(VARIANT dictId, VARIANT dictWordLen, VARIANT sourceStart, VARIANT sourceLength,
                          VARIANT sourcePOS, VARIANT sourceWhich, VARIANT targetStart, VARIANT targetLength,
                          VARIANT targetPOS, VARIANT targetWhich, INT consumed, BSTR text) override {
        try {
            const SentenceAlignment alignment = SentenceAlignment::FromVariantArrays(
                {&dictId, &dictWordLen, &sourceStart, &sourceLength, &sourcePOS, &sourceWhich, &targetStart,
                 &targetLength, &targetPOS, &targetWhich});
            std::lock_guard hold(lock_);
            for (const SharedWordEntry& entry : alignment.entries) {
                if (entry.sourceSpans.empty() || entry.targetSpans.empty()) continue;
                TextSpan source = entry.sourceSpans.front();
                TextSpan target = entry.targetSpans.front();
                source.start += static_cast<std::uint32_t>(consumed_);
                target.start += static_cast<std::uint32_t>(text_.size());
                pairs_.push_back({source, target, entry});
            }
            text_ += BstrView(text);
            consumed_ += static_cast<std::size_t>(std::max(consumed, 0));
            return S_OK;
        } catch (long hr) {
            return static_cast<HRESULT>(hr);
        } catch (...) {
            return E_FAIL;
        }
    }

    std::u16string Text() {
        std::lock_guard hold(lock_);
        return text_;
    }
    std::vector<Pair> Pairs() {
        std::lock_guard hold(lock_);
        return pairs_;
    }

  private:
    std::mutex lock_;
    std::u16string text_;
    std::size_t consumed_ = 0;
    std::vector<Pair> pairs_;
};

namespace {

std::string Utf8(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

bool IsAllAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

std::string Quoted(std::u16string_view text, std::size_t start, std::size_t length) {
    if (start > text.size()) return "\"\"";
    return "\"" + Utf8(text.substr(start, length)) + "\"";
}

// The engine's English without the blank after its last sentence.
std::u16string WithoutTrailingBlanks(std::u16string text) {
    while (!text.empty() && IsWideSpace(text.back())) text.pop_back();
    return text;
}

}  // namespace

JapaneseLines::JapaneseLines(std::ostream& err, std::ostream* alignment, bool mayUseServer)
    : err_(err), alignment_(alignment), errors_(MakeCommandLineObject<ErrorLines>()), mayUseServer_(mayUseServer) {
    errors_->SetStream(&err_);
}

JapaneseLines::~JapaneseLines() {
    // The engine goes while this thread is still in the apartment.
    engine_.Reset();
    if (joined_) CoUninitialize();
}

void JapaneseLines::Prepare() {
    if (engine_) return;
    if (!joined_) joined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (mayUseServer_) {
        if (ComPtr<ITranslationEngine3> served = ActivateJapaneseEngineServer(err_)) {
            served->put_ErrorInterface(static_cast<ITranslationError*>(errors_.Get()));
            engine_ = served;
            return;
        }
    }
    const je::JeStartupResult startup = je::EngineStartup();
    if (startup.programFolderIncomplete) throw je::DivedezEngineWrapper::DivedezDLLsNotFound();
    if (!startup.ok) throw je::DivedezEngineWrapper::DivedezConfigurationError();
    ComPtr<ITranslationEngine3> engine;
    const HRESULT hr = je::CreateTranslationEngine(&engine);
    if (FAILED(hr)) throw static_cast<long>(hr);
    engine->put_ErrorInterface(static_cast<ITranslationError*>(errors_.Get()));
    engine_ = engine;
}

std::u16string JapaneseLines::TranslateLine(std::u16string_view line, std::size_t offset) {
    if (alignment_ == nullptr) {
        Bstr english;
        const HRESULT hr = engine_->Translate(Bstr(line).Get(), &english);
        if (FAILED(hr)) throw static_cast<long>(hr);
        return WithoutTrailingBlanks(std::u16string(BstrView(english.Get())));
    }
    const ComPtr<JapaneseSentenceSink> sink = MakeCommandLineObject<JapaneseSentenceSink>();
    const HRESULT hr = RunMemoryJob(
        line, static_cast<IFancyTranslationSink*>(sink.Get()),
        [this](IDispatch* source, IDispatch* output, IDispatch* progress, IDispatch** job) {
            return engine_->StartTranslation(source, output, progress, nullptr, job);
        });
    if (FAILED(hr)) throw static_cast<long>(hr);
    const std::u16string english = WithoutTrailingBlanks(sink->Text());
    for (const JapaneseSentenceSink::Pair& pair : sink->Pairs()) {
        const SharedWordEntry& entry = pair.entry;
        *alignment_ << "align: target " << pair.target.start << '+' << pair.target.length << ' '
                    << Quoted(english, pair.target.start, pair.target.length) << " source "
                    << offset + pair.source.start << '+' << pair.source.length << ' '
                    << Quoted(line, pair.source.start, pair.source.length) << " dictionary "
                    << static_cast<std::int32_t>(entry.GetDictId()) << " target-pos " << entry.GetTargetPOS()
                    << " word-length " << static_cast<std::int32_t>(entry.GetDictWordLen()) << " source-pos "
                    << entry.GetSourcePOS() << '\n';
    }
    return english;
}

bool JapaneseLines::Translate(std::u16string_view line, std::size_t lineNumber, std::size_t offset,
                              std::u16string& english) {
    english.clear();
    if (IsAllAscii(line)) {
        english.assign(line);
        return true;
    }
    try {
        Prepare();
        const std::size_t before = errors_->SevereReports();
        english = TranslateLine(line, offset);
        if (errors_->SevereReports() == before) return true;
    } catch (...) {
        je::HandleEngineFailure(static_cast<ITranslationError*>(errors_.Get()), std::current_exception(),
                                je::EngineMethod::General);
    }
    err_ << "pennaro-translate: line " << lineNumber << " was not translated\n";
    english.assign(line);
    return false;
}

bool JapaneseLines::TranslatePage(std::u16string_view page,
                                  const std::vector<std::pair<std::string, std::string>>& preferences,
                                  std::size_t pageNumber, std::u16string& english) {
    english.clear();
    try {
        Prepare();
        ComPtr<IDispatch> held;
        HRESULT hr = engine_->get_Preferences(&held);
        if (FAILED(hr) || !held) throw static_cast<long>(FAILED(hr) ? hr : E_FAIL);
        const PreferencesAccessor accessor(held.Get());
        for (const auto& [tag, value] : preferences) accessor.PutPreferenceA(tag, value);
        const std::size_t before = errors_->SevereReports();
        Bstr out;
        hr = engine_->Translate(Bstr(page).Get(), &out);
        if (FAILED(hr)) throw static_cast<long>(hr);
        english.assign(BstrView(out.Get()));
        if (errors_->SevereReports() == before) return true;
    } catch (...) {
        je::HandleEngineFailure(static_cast<ITranslationError*>(errors_.Get()), std::current_exception(),
                                je::EngineMethod::General);
    }
    err_ << "pennaro-translate: page " << pageNumber << " was not translated\n";
    english.clear();
    return false;
}

}  // namespace pennaro
