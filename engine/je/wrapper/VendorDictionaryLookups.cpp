// Looking words up in the system, technical and user dictionaries through
// the translation library.
#include <string>

#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {
namespace {

std::u16string Wide(std::string_view text) { return ConvertNarrowToWideAnsi(std::string(text)); }
std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }

}  // namespace

std::vector<DivedezEngineWrapper::DictionaryLookupResult> DivedezEngineWrapper::ShowEntries(
    const std::u16string& word, bool exact, std::u16string dictionary, std::u16string_view filter) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::string narrowWord = Narrow(word);
    const std::u16string stamped = Wide(Narrow(dictionary));
    const std::string codes = Narrow(filter);
    const VendorDictionaryRow* table = nullptr;
    Check(library_->Calls().mt_dic_show_ex(VMT_CONTEXT, narrowWord.c_str(), &table));
    std::vector<DictionaryLookupResult> results;
    for (const VendorDictionaryRow* row = table; row != nullptr && row->headword != nullptr; ++row) {
        if (row->translations == nullptr) continue;
        if (exact && narrowWord != row->headword) continue;
        DictionaryLookupResult found;
        found.dictionary = stamped;
        found.headword = Wide(row->headword);
        found.partOfSpeech = Wide(row->partOfSpeech ? row->partOfSpeech : "");
        DictionaryLookupResult grouped = found;
        for (const VendorTranslationRecord* t = row->translations; t->text != nullptr; ++t) {
            const std::string code = t->dictionaryCode ? t->dictionaryCode : "";
            if (codes.find(code) == std::string::npos) continue;
            TranslationInfo translation;
            translation.text = Wide(t->text);
            if (filter == u"u") {
                grouped.translations.push_back(std::move(translation));
            } else {
                results.push_back(found);
                results.back().translations.push_back(std::move(translation));
            }
        }
        if (filter == u"u" && !grouped.translations.empty()) results.push_back(std::move(grouped));
    }
    return results;
}

std::vector<DivedezEngineWrapper::DictionaryLookupResult> DivedezEngineWrapper::ShowUserEntries(
    const std::u16string& headword, std::u16string dictionary) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::string narrow = Narrow(headword);
    const char* text = nullptr;
    Check(library_->Calls().mt_dic2_show(VMT_CONTEXT, narrow.c_str(), &text));
    std::vector<DictionaryLookupResult> results;
    if (text == nullptr || *text == '\0') return results;
    entryReader_.Point(std::move(dictionary), text);
    for (const VendorEntry& entry : entryReader_.ReadAllEntries()) results.push_back(LookupResultOf(entry));
    entryReader_.Point(u"", "");
    return results;
}

std::vector<DivedezEngineWrapper::DictionaryLookupResult> DivedezEngineWrapper::LookUpGeneralDictionary(
    const std::u16string& word, bool exact, std::u16string dictionary) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    return ShowEntries(word, exact, std::move(dictionary), u"c");
}

std::vector<DivedezEngineWrapper::DictionaryLookupResult> DivedezEngineWrapper::LookUpTechnicalDictionary(
    const std::u16string& word, bool exact, std::u16string dictionary) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    SetOption("DICT_TECH", Narrow(DictionaryStem(dictionary)));
    return ShowEntries(word, exact, std::move(dictionary), u"t");
}

std::vector<DivedezEngineWrapper::DictionaryLookupResult> DivedezEngineWrapper::LookUpUserDictionary(
    const std::u16string& word, bool exact, std::u16string dictionary) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    SetOption("DICT_USER", Narrow(DictionaryStem(dictionary)));
    std::vector<DictionaryLookupResult> shown;
    bool wordFound = false;
    // The table only finds the headwords; their whole entries come from the
    // user dictionary itself.
    for (const DictionaryLookupResult& found : ShowEntries(word, exact, dictionary, u"u")) {
        wordFound = wordFound || found.headword == word;
        for (DictionaryLookupResult& entry : ShowUserEntries(found.headword, dictionary))
            shown.push_back(std::move(entry));
    }
    if (!wordFound)
        for (DictionaryLookupResult& entry : ShowUserEntries(word, dictionary)) shown.push_back(std::move(entry));
    return shown;
}

}  // namespace pennaro::je
