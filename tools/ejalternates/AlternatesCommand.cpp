#include "tools/ejalternates/AlternatesCommand.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/alternates/AlternateWordsGenerator.h"
#include "engine/ej/alternates/CaseParticle.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/DecorePrefs.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/Bstr.h"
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
std::string Cp932(std::u16string_view text) {
    return ConvertWideToNarrow(std::u16string(text), kCodePageShiftJis);
}
std::u16string FromCp932(const std::string& text) {
    return ConvertNarrowToWide(text, kCodePageShiftJis);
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

// Joins the multithreaded apartment for the length of a run.
class Apartment {
  public:
    Apartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~Apartment() {
        if (joined_) CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

  private:
    bool joined_;
};

void Check(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

ComPtr<ITranslationEngine3> MakeEngine() {
    ComPtr<IClassFactory> factory;
    Check(GetTranslationEngineClassObject(IID_IClassFactory, factory.AsOutVoid()));
    ComPtr<ITranslationEngine3> engine;
    Check(factory->CreateInstance(nullptr, IID_ITranslationEngine3, engine.AsOutVoid()));
    return engine;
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

// What the automation object will read of the engine's preferences.
AlternateWordsContext ContextOf(ITranslationEngine3& engine) {
    ComPtr<IDispatch> preferences;
    Check(engine.get_Preferences(&preferences));
    if (!preferences) throw static_cast<long>(E_FAIL);
    const auto decoded =
        BuildCachedDecorePrefs(PreferencesAccessor(preferences.Get()), nullptr, false);
    AlternateWordsContext context;
    context.dictionaries = decoded->options.dictionaries;
    context.digitTranslation = decoded->options.options[kDigitTranslationOption];
    context.tables = LoadMorphologyTableSet(ProgramFolder());
    return context;
}

struct Offer {
    Alternate alternate;
    TranslationChoice choice;
};

class OfferList final : public AlternateSink {
  public:
    void AddAlternate(const Alternate& alternate,
                      std::unique_ptr<TranslationChoice> choice) override {
        offers.push_back({alternate, *choice});
    }
    std::vector<Offer> offers;
};

// The word's description as the translation reported it.
AltWordInfo InfoOf(const SharedWordEntry& entry) {
    AltWordInfo info;
    info.dictionaryId = static_cast<std::uint16_t>(entry.GetDictId());
    info.targetPOS = static_cast<std::uint16_t>(entry.GetTargetPOS());
    info.dictionaryWordLength = static_cast<std::uint16_t>(entry.GetDictWordLen());
    info.sourcePOS = entry.GetSourcePOS();
    return info;
}

// The sentence with `chosen` in place of the word of entry `index`: put into
// the word's form, the case particle before it adjusted.
std::u16string WithChoice(TranslatedSentence sentence, std::size_t index, const std::string& word,
                          const AltWordInfo& info, const AlternateWordsGenerator& generator,
                          const TranslationChoice& chosen, const std::vector<Offer>& offers) {
    std::optional<std::string> inflected;
    AltWordInfo inflectedInfo;
    InflectChoice(inflected, inflectedInfo, word, info, generator.analyses, &chosen);
    std::vector<TranslationChoice> alternatives;
    for (const Offer& offer : offers) alternatives.push_back(offer.choice);
    AdjustParticleForChoice(chosen, alternatives, sentence.alignment, index, sentence.text);
    const TextSpan& span = sentence.alignment.entries[index].targetSpans.front();
    if (inflected && std::size_t{span.start} + span.length <= sentence.text.size())
        sentence.text.replace(span.start, span.length, FromCp932(*inflected));
    return sentence.text;
}

}  // namespace

AlternatesArguments ParseAlternatesArguments(const std::vector<std::string>& arguments) {
    AlternatesArguments parsed;
    std::vector<std::string> operands;
    bool switches = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        if (switches && argument == "--") {
            switches = false;
        } else if (switches && (argument == "--help" || argument == "-h")) {
            parsed.help = true;
        } else if (switches && argument == "--data") {
            parsed.dataFolder = value();
        } else if (switches && argument == "--choose") {
            const std::string& number = value();
            std::size_t n = 0;
            const auto [end, error] =
                std::from_chars(number.data(), number.data() + number.size(), n);
            if (error != std::errc() || end != number.data() + number.size() || n == 0)
                throw std::invalid_argument("--choose takes a number from 1: " + number);
            parsed.choose = n;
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
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].targetSpans.empty() || SourceWordOf(sentence, i).empty()) continue;
        const TextSpan& span = entries[i].targetSpans.front();
        if (std::size_t{span.start} + span.length > sentence.text.size()) continue;
        if (std::u16string_view(sentence.text).substr(span.start, span.length) == word) return i;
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
    if (arguments.dataFolder)
        SetProgramFolderOverride(std::filesystem::absolute(*arguments.dataFolder).string());
    const Apartment apartment;
    try {
        const ComPtr<ITranslationEngine3> engine = MakeEngine();
        const std::u16string word = FromUtf8(arguments.word);
        const std::vector<TranslatedSentence> sentences =
            Translate(*engine.Get(), FromUtf8(arguments.sentence));
        for (const TranslatedSentence& sentence : sentences) {
            const std::optional<std::size_t> index = FindTranslatedWord(sentence, word);
            if (!index) continue;
            const SharedWordEntry& entry = sentence.alignment.entries[*index];
            const AltWordInfo info = InfoOf(entry);
            const std::string english = Cp932(SourceWordOf(sentence, *index));
            const std::string japanese = Cp932(word);

            OfferList list;
            const std::unique_ptr<AlternateWordsGenerator> generator =
                CreateAlternateWordsGenerator(english, japanese, info, ContextOf(*engine.Get()),
                                              list);
            out << "translation: " << Printed(sentence.text) << '\n'
                << "alternates of " << arguments.word << " (" << Utf8(FromCp932(english)) << "):\n";
            for (std::size_t i = 0; i < list.offers.size(); ++i) {
                const Alternate& a = list.offers[i].alternate;
                out << i + 1 << '\t' << Utf8(FromCp932(a.targetText)) << '\t'
                    << Utf8(FromCp932(a.sourceText)) << '\t' << a.enabled << '\n';
            }
            if (!arguments.choose) return 0;
            if (*arguments.choose > list.offers.size()) {
                err << "ejalternates: there is no alternate " << *arguments.choose << " of "
                    << arguments.word << " (" << list.offers.size() << " offered)\n";
                return 1;
            }
            const Offer& chosen = list.offers[*arguments.choose - 1];
            out << "chosen: "
                << Printed(WithChoice(sentence, *index, japanese, info, *generator, chosen.choice,
                                      list.offers))
                << '\n';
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
