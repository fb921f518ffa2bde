#include "tools/ejalternates/AlternatesCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <stdexcept>

#include "apps/translate/CommandLineEngine.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/ApartmentScope.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

std::string Utf8(std::u16string_view text) {
    return ConvertWideToNarrow(std::u16string(text), kCodePageUtf8);
}
std::u16string FromUtf8(const std::string& text) {
    return ConvertNarrowToWide(text, kCodePageUtf8);
}

// The sentence's text as printed: without its line ends.
std::string Printed(std::u16string_view text) {
    std::u16string kept;
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n') kept += c;
    return Utf8(kept);
}

// Collects every sentence the engine writes, with its English: the part of
// the input each sentence consumed.
class PENNARO_MODULE_LOCAL SentenceCollector
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<SentenceCollector, IFancyTranslationSink> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<SentenceCollector, IFancyTranslationSink>(),
            InterfaceEntryOf<SentenceCollector, IDispatch, IFancyTranslationSink>(),
            InterfaceMapEnd()};
        return map;
    }

    void SetInput(std::u16string input) { input_ = std::move(input); }
    std::vector<TranslatedSentence> Sentences() {
        std::lock_guard hold(lock_);
        return sentences_;
    }

    HRESULT WriteSentence(VARIANT sharedDictId, VARIANT sharedDictWordLen, VARIANT sourceStart,
                          VARIANT sourceLength, VARIANT sourcePOS, VARIANT sourceWhich,
                          VARIANT targetStart, VARIANT targetLength, VARIANT targetPOS,
                          VARIANT targetWhich, INT inputTextConsumed, BSTR outputText) override {
        try {
            const AlignmentVariantRefs arrays = {
                &sharedDictId, &sharedDictWordLen, &sourceStart,  &sourceLength, &sourcePOS,
                &sourceWhich,  &targetStart,       &targetLength, &targetPOS,    &targetWhich};
            TranslatedSentence sentence;
            sentence.alignment = SentenceAlignment::FromVariantArrays(arrays);
            sentence.text = std::u16string(BstrView(outputText));
            std::lock_guard hold(lock_);
            const std::size_t start = std::min(consumed_, input_.size());
            const std::size_t length =
                inputTextConsumed > 0 ? static_cast<std::size_t>(inputTextConsumed) : 0;
            sentence.source = input_.substr(start, length);
            consumed_ = start + length;
            sentences_.push_back(std::move(sentence));
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (long hr) {
            return static_cast<HRESULT>(hr);
        } catch (HRESULT hr) {
            return hr;
        }
    }

  private:
    std::mutex lock_;
    std::u16string input_;
    std::size_t consumed_ = 0;
    std::vector<TranslatedSentence> sentences_;
};

void Check(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

std::vector<TranslatedSentence> Translate(ITranslationEngine3& engine, const std::u16string& text) {
    const ComPtr<MemoryTranslationSource> source = MakeUnlockedObject<MemoryTranslationSource>();
    source->SetText(text);
    const ComPtr<SentenceCollector> sink = MakeUnlockedObject<SentenceCollector>();
    sink->SetInput(text);
    const ComPtr<TranslationEngineProgress> progress =
        MakeUnlockedObject<TranslationEngineProgress>();
    const HANDLE done = CreateEvent(FALSE, FALSE);
    if (!done) throw static_cast<long>(E_FAIL);
    progress->SetDoneEvent(done);
    ComPtr<IDispatch> job;
    const HRESULT hr = engine.StartTranslation(
        static_cast<ITranslationSource*>(source.Get()),
        static_cast<IFancyTranslationSink*>(sink.Get()),
        static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &job);
    if (SUCCEEDED(hr)) WaitForSingleObject(done, INFINITE);
    job.Reset();  // returns once the job's worker has ended
    CloseHandle(done);
    Check(hr);
    return sink->Sentences();
}

// The calling thread's error info after a failed call, or the code.
std::string FailureText(HRESULT hr) {
    ComPtr<IErrorInfo> error;
    if (GetErrorInfo(0, &error) == S_OK && error) {
        Bstr description;
        if (SUCCEEDED(error->GetDescription(&description)) && description.Length() > 0)
            return Utf8(description.View());
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return std::string("the engine failed (") + code + ")";
}

std::u16string TextOf(HRESULT (IAlternateWordsInfo2::*get)(INT, BSTR*), IAlternateWordsInfo2& info, INT i) {
    Bstr text;
    Check((info.*get)(i, &text));
    return std::u16string(text.View());
}

std::size_t Number(const std::string& name, const std::string& text) {
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0)
        throw std::invalid_argument(name + " takes a number from 1: " + text);
    return n;
}

}  // namespace

AlternatesArguments ParseAlternatesArguments(const std::vector<std::string>& arguments) {
    using Action = AlternatesArguments::Action;
    AlternatesArguments parsed;
    std::vector<std::string> operands;
    bool switches = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        const struct {
            const char* name;
            Action action;
        } actions[] = {{"--choose", Action::Choose},
                       {"--learn", Action::Learn},
                       {"--enable", Action::Enable},
                       {"--disable", Action::Disable}};
        const auto action = std::find_if(std::begin(actions), std::end(actions),
                                         [&](const auto& a) { return argument == a.name; });
        if (switches && argument == "--") {
            switches = false;
        } else if (switches && (argument == "--help" || argument == "-h")) {
            parsed.help = true;
        } else if (switches && argument == "--data") {
            parsed.dataFolder = value();
        } else if (switches && action != std::end(actions)) {
            if (parsed.action != Action::List)
                throw std::invalid_argument("one of --choose, --learn, --enable and --disable at a time");
            parsed.number = Number(argument, value());
            parsed.action = action->action;
        } else if (switches && argument.size() > 1 && argument[0] == '-') {
            throw std::invalid_argument("unknown switch " + argument);
        } else {
            operands.push_back(argument);
        }
    }
    if (parsed.help) return parsed;
    if (operands.size() != 2)
        throw std::invalid_argument("give the sentence and the word (" +
                                    std::to_string(operands.size()) + " operands given)");
    parsed.sentence = operands[0];
    parsed.word = operands[1];
    return parsed;
}

std::optional<std::size_t> FindTranslatedWord(const TranslatedSentence& sentence,
                                              std::u16string_view word) {
    if (word.empty()) return std::nullopt;
    const auto& entries = sentence.alignment.entries;
    const auto spanText = [](const std::u16string& text, const std::vector<TextSpan>& spans) {
        if (spans.empty()) return std::optional<std::u16string_view>();
        const TextSpan& span = spans.front();
        if (std::size_t{span.start} + span.length > text.size()) return std::optional<std::u16string_view>();
        return std::optional<std::u16string_view>(std::u16string_view(text).substr(span.start, span.length));
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto target = spanText(sentence.text, entries[i].targetSpans);
        if (target && *target == word && spanText(sentence.source, entries[i].sourceSpans)) return i;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto source = spanText(sentence.source, entries[i].sourceSpans);
        if (source && *source == word && spanText(sentence.text, entries[i].targetSpans)) return i;
    }
    return std::nullopt;
}

std::u16string SourceWordOf(const TranslatedSentence& sentence, std::size_t entry) {
    if (entry >= sentence.alignment.entries.size()) return {};
    const auto& spans = sentence.alignment.entries[entry].sourceSpans;
    if (spans.empty()) return {};
    const TextSpan& span = spans.front();
    if (std::size_t{span.start} + span.length > sentence.source.size()) return {};
    return sentence.source.substr(span.start, span.length);
}

int RunAlternates(const AlternatesArguments& arguments, std::ostream& out, std::ostream& err) {
    using Action = AlternatesArguments::Action;
    TranslateArguments engineArguments;
    if (arguments.dataFolder) {
        engineArguments.dataFolder = std::filesystem::absolute(*arguments.dataFolder).string();
        SetProgramFolderOverride(*engineArguments.dataFolder);
    }
    const ApartmentScope apartment;
    try {
        const ComPtr<ITranslationEngine3> engine = MakeCommandLineEngine(engineArguments, err).engine;
        ComPtr<IAlternateWord3> words;
        Check(engine->QueryInterface(IID_IAlternateWord3, words.AsOutVoid()));
        const std::u16string word = FromUtf8(arguments.word);
        const std::vector<TranslatedSentence> sentences =
            Translate(*engine.Get(), FromUtf8(arguments.sentence));
        for (const TranslatedSentence& sentence : sentences) {
            const std::optional<std::size_t> index = FindTranslatedWord(sentence, word);
            if (!index) continue;
            const SharedWordEntry& entry = sentence.alignment.entries[*index];
            const TextSpan source = entry.sourceSpans.front(), target = entry.targetSpans.front();
            const std::u16string english = sentence.source.substr(source.start, source.length);
            const std::u16string japanese = sentence.text.substr(target.start, target.length);
            ComPtr<IDispatch> made;
            const HRESULT generated = words->GenerateAlternateWords(
                Bstr(sentence.source).Get(), source.start, source.start + source.length, entry.GetSourcePOS(),
                Bstr(japanese).Get(), entry.GetTargetPOS(), entry.GetDictWordLen(), &made);
            if (FAILED(generated)) {
                err << "ejalternates: " << FailureText(generated) << '\n';
                return 1;
            }
            ComPtr<IAlternateWordsInfo2> info;
            Check(made->QueryInterface(IID_IAlternateWordsInfo2, info.AsOutVoid()));
            UINT count = 0;
            Check(info->get_count(&count));
            out << "translation: " << Printed(sentence.text) << '\n'
                << "alternates of " << Utf8(japanese) << " (" << Utf8(english) << "):\n";
            for (UINT i = 0; i < count; ++i) {
                LONG enabled = 0;
                UINT dictionary = 0;
                Check(info->GetEnabled(INT(i), &enabled));
                Check(info->GetDictID(INT(i), &dictionary));
                out << i + 1 << '\t' << Utf8(TextOf(&IAlternateWordsInfo2::GetTrgText, *info, INT(i))) << '\t'
                    << Utf8(TextOf(&IAlternateWordsInfo2::GetSrcText, *info, INT(i))) << '\t' << enabled << '\t'
                    << dictionary << '\n';
            }
            if (arguments.action == Action::List) return 0;
            if (*arguments.number > count) {
                err << "ejalternates: there is no alternate " << *arguments.number << " of "
                    << arguments.word << " (" << count << " offered)\n";
                return 1;
            }
            const INT chosen = INT(*arguments.number - 1);
            HRESULT hr = S_OK;
            switch (arguments.action) {
                case Action::Choose: {
                    AlignmentVariants arrays;
                    sentence.alignment.ToVariantArrays(arrays);
                    BSTR text = SysAllocStringLen(sentence.text.data(), UINT(sentence.text.size()));
                    hr = info->FancyGenerateChosenInflection(
                        Bstr(sentence.source).Get(), INT(source.start), INT(source.start + source.length),
                        &arrays[0], &arrays[1], &arrays[2], &arrays[3], &arrays[4], &arrays[5], chosen, &text,
                        &arrays[6], &arrays[7], &arrays[8], &arrays[9]);
                    if (SUCCEEDED(hr)) out << "chosen: " << Printed(BstrView(text)) << '\n';
                    SysFreeString(text);
                    break;
                }
                case Action::Learn:
                    hr = info->LearnChoice(chosen);
                    if (SUCCEEDED(hr)) out << "learned: " << *arguments.number << '\n';
                    break;
                case Action::Enable:
                case Action::Disable:
                    hr = info->EnableAlternate(chosen, arguments.action == Action::Enable ? 1 : 0);
                    if (SUCCEEDED(hr))
                        out << (arguments.action == Action::Enable ? "enabled: " : "disabled: ") << *arguments.number
                            << '\n';
                    break;
                case Action::List:
                    break;
            }
            if (FAILED(hr)) {
                err << "ejalternates: " << FailureText(hr) << '\n';
                return 1;
            }
            return 0;
        }
        err << "ejalternates: " << arguments.word << " is not a word of the translation";
        for (const TranslatedSentence& sentence : sentences) err << ' ' << Printed(sentence.text);
        err << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "ejalternates: " << e.what() << '\n';
        return 1;
    } catch (long hr) {
        err << "ejalternates: the engine failed (0x" << std::hex << static_cast<std::uint32_t>(hr)
            << std::dec << ")\n";
        return 1;
    }
}

}  // namespace pennaro
