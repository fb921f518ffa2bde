#include "engine/je/wrapper/VendorEngineLock.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/je/wrapper/VendorTextForms.h"

namespace pennaro::je {

std::recursive_mutex& VendorLock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace detail {
std::unique_ptr<DivedezEngineWrapper>& ProcessWrapperSlot() {
    static std::unique_ptr<DivedezEngineWrapper> wrapper;
    return wrapper;
}
}  // namespace detail

DivedezEngineWrapper* ProcessWrapper() {
    std::lock_guard<std::recursive_mutex> hold(VendorLock());
    return detail::ProcessWrapperSlot().get();
}

VendorEngineLock::VendorEngineLock(IDispatch* preferences, bool browsingOnly)
    : lock_(VendorLock()), preferences_(preferences) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    std::unique_ptr<DivedezEngineWrapper>& slot = detail::ProcessWrapperSlot();
    // A failed creation throws before anything is stored: the next holder
    // starts again.
    if (!slot) slot = std::make_unique<DivedezEngineWrapper>(preferences_);
    wrapper_ = slot.get();
    try {
        wrapper_->ApplyPreferences(preferences_, browsingOnly);
    } catch (...) {
        wrapper_->PreEditRules().Clear();
        wrapper_->PostEditRules().Clear();
        throw;
    }
}

VendorEngineLock::~VendorEngineLock() {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    if (wrapper_ != nullptr) {
        wrapper_->PreEditRules().Clear();
        wrapper_->PostEditRules().Clear();
    }
}

std::vector<std::u16string> VendorEngineLock::GetTechnicalDictionaryNames() {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetPossibleDictionaryNames("DICT_TECH");
}

std::vector<std::u16string> VendorEngineLock::GetUserDictionaryNames() {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetPossibleDictionaryNames("DICT_USER");
}

std::vector<std::u16string> VendorEngineLock::GetReservedUserDictionaryNames() {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetReservedDictionaryNames("DICT_USER");
}

std::u16string VendorEngineLock::FirstSentence(std::u16string_view text) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->FirstSentence(text);
}

void VendorEngineLock::TranslateText(std::u16string_view source, std::u16string& out,
                                     std::vector<SharedWordEntry>* alignment) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    if (source.empty()) {
        out.clear();
        return;
    }
    if (std::all_of(source.begin(), source.end(), [](char16_t c) { return c < 0x80; })) {
        out.assign(source);
        return;
    }
    int strength = 0;
    if (preferences_.GetBoolPreference("UseFuzzy"))
        strength = std::atoi(preferences_.GetPreferenceA("FuzzyStrength").c_str());
    wrapper_->TranslateText(source, out, alignment, strength);
}

namespace {
std::pair<std::u16string_view, std::size_t> Trimmed(std::u16string_view sentence,
                                                    std::size_t position) {
    const std::size_t lead = LeadingBlankCount(sentence);
    std::u16string_view text = sentence.substr(lead);
    while (!text.empty() && IsLeadingBlank(text.back())) text.remove_suffix(1);
    return {text, position >= lead ? position - lead : static_cast<std::size_t>(-1)};
}
}  // namespace

std::vector<AlternateWordRecord> VendorEngineLock::GetAlternateWords(std::u16string_view sentence,
                                                                     std::size_t position,
                                                                     int sentenceIndex) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    const auto [text, at] = Trimmed(sentence, position);
    return wrapper_->AlternateWords(sentenceIndex, text, at, -1);
}

void VendorEngineLock::ChooseAlternateWord(std::u16string_view sentence, std::size_t position,
                                           int sentenceIndex, int chosen) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    const auto [text, at] = Trimmed(sentence, position);
    wrapper_->AlternateWords(sentenceIndex, text, at, chosen);
}

void VendorEngineLock::GetAlternateTranslations(std::size_t maximum, std::u16string_view sentence,
                                                std::vector<std::u16string>& translations,
                                                std::vector<std::vector<SharedWordEntry>>& alignments) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    translations.clear();
    alignments.clear();
    if (sentence.empty() || std::all_of(sentence.begin(), sentence.end(), [](char16_t c) { return c < 0x80; }))
        return;
    wrapper_->GetAlternateTranslations(maximum, sentence, translations, alignments);
}

}  // namespace pennaro::je
