// The manager's services around one named dictionary (information, learning
// resets) and its English inflection and part-of-speech guesses.
#include <mutex>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/BrowsingPreferences.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryChangeBroadcast.h"
#include "engine/ej/browse/ProgramTables.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/learning/CompiledLearningInterface.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/morphology/InflectedForms.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/morphology/WordTemplates.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int InflectionCodeOfName(std::u16string_view name) {
    static constexpr std::pair<std::u16string_view, int> table[] = {
        {u"Adjective Base Form", 0}, {u"Adverb Base Form", 1},  {u"Singular", 2},
        {u"Plural", 3},              {u"Infinitive", 4},        {u"Past", 5},
        {u"3rd Person", 6},          {u"Present Participle", 7}, {u"Past Participle", 8},
        {u"Conjunction Base Form", 0x13}, {u"Preposition Base Form", 0x15},
        {u"Prepositional Phrase Base Form", 0x16}, {u"Adjective Comparitive", 0x17},
        {u"Adjective Superlative", 0x18}};
    for (const auto& [inflection, code] : table)
        if (inflection == name) return code;
    return 2;
}

HRESULT AnswerNarrow(const std::string& text, BSTR* out) {
    *out = Cp932ToBstr(text.c_str());
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

std::u16string_view GuessedPOSName(int mask) {
    if (mask & 0x01) return u"Adjective";
    if (mask & 0x02) return u"Adverb";
    if ((mask & 0x04) || !(mask & 0x08)) return u"Noun";
    return u"Verb";
}

int InflectionCodeOfInflectionName(std::u16string_view name) {
    return InflectionCodeOfName(name);
}

Dictionary_EX DictionaryBrowsingManager::FindDictionaryByName(std::u16string_view name,
                                                              IDispatch* errorInterface) const {
    const PreferencesHandle preferences = MakePreferencesHandle(preferences_.Get(), errorInterface);
    const auto record = preferences->Record();
    const std::string wanted = NormalizeSystemDictionaryLocation(ConvertWideToNarrowAnsi(std::u16string(name)));
    const DictionaryNameTable& table = record->names;
    for (const Dictionary_EX& dictionary : record->options.dictionaries) {
        const auto number = static_cast<std::uint32_t>(static_cast<std::uint16_t>(dictionary.GetDictionaryId()));
        for (std::size_t i = 0; i < table.numbers.size() && i < table.names.size(); ++i) {
            if (table.numbers[i] != number) continue;
            if (EqualsIgnoringAsciiCase(table.names[i], wanted)) return dictionary;
            break;  // the first position with the number decides
        }
    }
    throw static_cast<long>(E_INVALIDARG);
}

template <typename Answer>
HRESULT DictionaryBrowsingManager::DictionaryInfo(BSTR name, Answer answer) {
    return RunAutomationCall([&] {
        const Dictionary_EX dictionary = FindDictionaryByName(BstrView(name));
        auto* info = dynamic_cast<MiscelaneousDictionaryInfoInterface_*>(
            dictionary.GetInterface(kMiscelaneousDictionaryInfoInterfaceName));
        if (info == nullptr) throw static_cast<long>(E_NOTIMPL);
        answer(*info);
    });
}

HRESULT DictionaryBrowsingManager::get_NumberOfEntries(BSTR dictionaryName, UINT* entries) {
    if (entries == nullptr) return E_POINTER;
    return DictionaryInfo(dictionaryName, [&](auto& info) { *entries = info.NumberOfEntries(); });
}

HRESULT DictionaryBrowsingManager::get_FileSize(BSTR dictionaryName, UINT* bytes) {
    if (bytes == nullptr) return E_POINTER;
    return DictionaryInfo(dictionaryName, [&](auto& info) { *bytes = info.FileSize(); });
}

HRESULT DictionaryBrowsingManager::get_Modifiable(BSTR dictionaryName, LONG* modifiable) {
    if (modifiable == nullptr) return E_POINTER;
    return DictionaryInfo(dictionaryName, [&](auto& info) { *modifiable = info.Modifiable() ? 1 : 0; });
}

HRESULT DictionaryBrowsingManager::get_ResetAllWeightsAvailable(BSTR dictName, LONG* available) {
    if (available == nullptr) return E_POINTER;
    *available = 0;
    try {
        ComPtr<ITranslationPreferences2> preferences;
        if (!preferences_ ||
            FAILED(preferences_->QueryInterface(IID_ITranslationPreferences2, preferences.AsOutVoid())))
            return S_OK;
        LONG kind = 0;
        HRESULT (ITranslationPreferences2::*const tests[])(BSTR, LONG*) = {
            &ITranslationPreferences2::IsSystemDictionaryName, &ITranslationPreferences2::IsTechnicalDictionaryName,
            &ITranslationPreferences2::IsUserDictionaryName};
        for (auto test : tests) {
            LONG answer = 0;
            if (SUCCEEDED(((*preferences).*test)(dictName, &answer)) && answer != 0) {
                kind = 1;
                break;
            }
        }
        if (kind == 0) return S_OK;
        const Dictionary_EX dictionary = FindDictionaryByName(BstrView(dictName));
        *available = dictionary.GetLearningInterface(true) != nullptr ? 1 : 0;
    } catch (...) {
        *available = 0;
    }
    return S_OK;
}

HRESULT DictionaryBrowsingManager::ResetAllWeights(BSTR dictName) {
    return RunAutomationCall([&] {
        const Dictionary_EX dictionary = FindDictionaryByName(BstrView(dictName));
        auto* learning = dictionary.GetLearningInterface(true);
        if (learning == nullptr) return;
        learning->ClearAll();
        if (auto* compiled = dynamic_cast<Dictionary_EX_70Compiled_LearningInterface_Helper*>(learning))
            compiled->Flush();
        BroadcastDictionaryChange(BstrView(dictName), nullptr, nullptr);
    });
}

HRESULT DictionaryBrowsingManager::CreateInflection(BSTR originalWord, BSTR inflection, BSTR* inflected) {
    if (inflected == nullptr) return E_POINTER;
    *inflected = nullptr;
    if (BstrView(originalWord).empty()) return S_OK;  // a null string
    return RunAutomationCall([&] {
        const std::string word = ConvertWideToCp932String(std::u16string(BstrView(originalWord)).c_str());
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        try {
            dictionary = OpenMainSystemDictionary(std::nullopt);
        } catch (...) {
            // Without the main dictionary the rules alone inflect.
        }
        const std::string form = MakeInflection(word, InflectionCodeOfName(BstrView(inflection)), dictionary);
        const HRESULT hr = AnswerNarrow(form, inflected);
        if (FAILED(hr)) throw static_cast<long>(hr);
    });
}

HRESULT DictionaryBrowsingManager::POSGuess(BSTR originalWord, BSTR* guessedPOS, BSTR* guessedBaseForm) {
    if (guessedPOS == nullptr || guessedBaseForm == nullptr) return E_POINTER;
    *guessedPOS = nullptr;
    *guessedBaseForm = nullptr;
    return RunAutomationCall([&] {
        const std::string word = ConvertWideToCp932String(std::u16string(BstrView(originalWord)).c_str());
        const pennaro::POSGuess guess = GuessPOS(*ProgramMorphologyTables(), word);
        Bstr posText(GuessedPOSName(guess.mask));
        Bstr base;
        if (guess.baseForm) base.Attach(Cp932ToBstr(guess.baseForm->c_str()));
        *guessedPOS = posText.Detach();
        *guessedBaseForm = base.Detach();
    });
}

}  // namespace pennaro::browse
