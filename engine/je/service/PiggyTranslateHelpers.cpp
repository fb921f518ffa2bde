#include "engine/je/service/PiggyTranslateHelpers.h"

#include "engine/common/EMailPrefixes.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/sync/TickCount.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {

SimplePiggyTranslateHelper::SimplePiggyTranslateHelper(IDispatch* source, IDispatch* preferences,
                                                       IDispatch* errorInterface)
    : source_(source),
      preferences_(preferences),
      errorInterface_(errorInterface),
      lexer_(preferences, errorInterface) {}

SimplePiggyTranslateHelper::~SimplePiggyTranslateHelper() = default;

std::uint32_t SimplePiggyTranslateHelper::SourcePosition() const {
    return lexer_.CharactersConsumed() + sentenceSourcePosition_;
}

std::u16string SimplePiggyTranslateHelper::NextSentence() {
    if (!source_) throw static_cast<long>(E_INVALIDARG);
    ComPtr<IPOSSettingTranslationSource> sentences;
    if (SUCCEEDED(source_->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) &&
        sentences) {
        Bstr text;
        Variant starts, lengths, parts;
        const HRESULT hr = sentences->ReadSentence(&text, &starts, &lengths, &parts);
        if (FAILED(hr)) throw static_cast<long>(hr);
        std::u16string_view read = BstrView(text.Get());
        read = read.substr(0, read.find(u'\0'));
        sentenceSourcePosition_ += static_cast<std::uint32_t>(read.size());
        return std::u16string(read);
    }
    if (!stream_) stream_ = lexer_.OpenSourceStream(source_.Get(), 0);
    try {
        return lexer_.ReadNextSentence(*stream_);
    } catch (const SentenceLexer::EOFException&) {
        return {};
    }
}

bool SimplePiggyTranslateHelper::TranslateNextSentence() {
    std::u16string sentence = NextSentence();
    const PreferencesAccessor preferences(preferences_.Get());
    // An absent or empty switch is on.
    const std::string prefixes = preferences.GetPreferenceA("HandleInputEMailPrefixes");
    if (prefixes.empty() || preferences.GetBoolPreference("HandleInputEMailPrefixes")) {
        BlankEMailPrefixes(sentence);
    }
    if (sentence.empty()) return false;
    std::u16string translation;
    std::vector<SharedWordEntry> alignment;
    TranslateSentence(sentence, translation, alignment);
    DeliverSentence(alignment, sentence.size(), translation);
    SourceDone(sentence);
    return true;
}

void SimplePiggyTranslateHelper::TranslateSentence(std::u16string_view sentence, std::u16string& translation,
                                                   std::vector<SharedWordEntry>& alignment) {
    translation.clear();
    alignment.clear();
    VendorEngineLock holder(preferences_.Get());
    if (!sentence.empty()) holder.TranslateText(sentence, translation, &alignment);
    if (!translation.empty() && !IsWideSpace(translation.back())) translation.push_back(u' ');
}

void SimplePiggyTranslateHelper::TranslateChainSentence(std::u16string_view sentence,
                                                        std::u16string& translation,
                                                        std::vector<SharedWordEntry>& alignment) {
    TranslateSentence(sentence, translation, alignment);
    for (SharedWordEntry& entry : alignment) {
        if (entry.GetDictId() == kNoDictionaryId) entry.SetDictId(kChainNoDictionaryId);
    }
    SourceDone(sentence);
}

void SimplePiggyTranslateHelper::TranslateAlternatives(std::u16string_view sentence, std::size_t maximum) {
    std::vector<std::u16string> translations;
    std::vector<std::vector<SharedWordEntry>> alignments;
    {
        VendorEngineLock holder(preferences_.Get());
        holder.GetAlternateTranslations(maximum, sentence, translations, alignments);
    }
    for (std::size_t i = 0; i < translations.size(); ++i) DeliverSentence(alignments[i], sentence.size(), translations[i]);
}

SimplePiggyTranslateHelperWithProgress::SimplePiggyTranslateHelperWithProgress(IDispatch* source,
                                                                               IDispatch* progress,
                                                                               IDispatch* preferences,
                                                                               IDispatch* errorInterface)
    : SimplePiggyTranslateHelper(source, preferences, errorInterface), lastReport_(GetTickCount()) {
    if (progress != nullptr) {
        progress->QueryInterface(IidOf<ISimpleTranslationProgress>(), progress_.AsOutVoid());
    }
    if (progress_) {
        FLOAT seconds = -1.0f;
        if (SUCCEEDED(progress_->get_NotificationFrequency(&seconds)) && seconds >= 0.0f) {
            const double milliseconds = static_cast<double>(seconds) * 1000.0;
            period_ = milliseconds >= kNoProgressPeriod ? kNoProgressPeriod
                                                        : static_cast<std::uint32_t>(milliseconds);
        }
    }
}

void SimplePiggyTranslateHelperWithProgress::DeliverSentence(const std::vector<SharedWordEntry>&,
                                                            std::size_t, std::u16string_view) {
    if (!progress_) return;
    const std::uint32_t now = GetTickCount();
    if (now - lastReport_ < period_) return;
    const HRESULT hr = progress_->NoteBytesProcessed(static_cast<INT>(SourcePosition()));
    if (FAILED(hr)) throw static_cast<long>(hr);
    lastReport_ = now;
}

SimplePiggyTranslateHelperWithProgressAndNormalSink::SimplePiggyTranslateHelperWithProgressAndNormalSink(
    IDispatch* source, IDispatch* sink, IDispatch* progress, IDispatch* preferences, IDispatch* errorInterface)
    : SimplePiggyTranslateHelperWithProgress(source, progress, preferences, errorInterface), sink_(sink) {
    if (!sink_) throw static_cast<long>(E_INVALIDARG);
}

void SimplePiggyTranslateHelperWithProgressAndNormalSink::DeliverSentence(
    const std::vector<SharedWordEntry>& alignment, std::size_t sourceLength, std::u16string_view translation) {
    SimplePiggyTranslateHelperWithProgress::DeliverSentence(alignment, sourceLength, translation);
    Bstr text(translation);
    if (text.IsNull()) throw static_cast<long>(E_OUTOFMEMORY);
    HRESULT hr = S_OK;
    ComPtr<IFancyTranslationSink> fancy;
    ComPtr<ITranslationSink> plain;
    if (SUCCEEDED(sink_->QueryInterface(IidOf<IFancyTranslationSink>(), fancy.AsOutVoid())) && fancy) {
        AlignmentVariants arrays;
        SentenceAlignment{alignment}.ToVariantArrays(arrays);
        hr = fancy->WriteSentence(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], arrays[6],
                                  arrays[7], arrays[8], arrays[9], static_cast<INT>(sourceLength), text.Get());
    } else if (SUCCEEDED(sink_->QueryInterface(IidOf<ITranslationSink>(), plain.AsOutVoid())) && plain) {
        hr = plain->WriteCharacters(text.Get());
    } else {
        hr = E_NOINTERFACE;
    }
    if (FAILED(hr)) throw static_cast<long>(hr);
}

}  // namespace pennaro::je
