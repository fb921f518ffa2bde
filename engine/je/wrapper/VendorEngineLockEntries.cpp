// The holder's dictionary-entry operations: each enters the vendor lock
// again and works on the process's wrapper.
#include <algorithm>
#include <utility>

#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/com/Bstr.h"

namespace pennaro::je {

std::vector<VendorEngineLock::DictionaryLookupResult> VendorEngineLock::LookUp(const std::u16string& word,
                                                                                std::u16string_view mode) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    std::vector<std::u16string> list = preferences_.GetDictionaryList();
    // A list with a system dictionary is searched through the built-in
    // dictionaries too, after all listed ones.
    if (std::any_of(list.begin(), list.end(), [](const std::u16string& l) { return HasDictionarySuffix(l, u".SDJE"); }))
        for (std::u16string& name : ReadBuiltInDictionaryNames()) list.push_back(std::move(name));
    std::vector<DictionaryLookupResult> results;
    if (mode != u"ExactMatch" && mode != u"RoughMatch") return results;
    const bool exact = mode == u"ExactMatch";
    DivedezEngineWrapper& w = *wrapper_;
    for (const std::u16string& location : list) {
        // A dictionary that fails (gone, damaged) drops out of the answer.
        try {
            std::vector<DictionaryLookupResult> found;
            if (HasDictionarySuffix(location, u".SDJE"))
                found = w.LookUpGeneralDictionary(word, exact, location);
            else if (HasDictionarySuffix(location, u".MQUJE"))
                found = w.LookUpUserDictionary(word, exact, location);
            else if (HasDictionarySuffix(location, u".MQTJE"))
                found = w.LookUpTechnicalDictionary(word, exact, location);
            for (DictionaryLookupResult& result : found) results.push_back(std::move(result));
        } catch (...) {
        }
    }
    return results;
}

bool VendorEngineLock::AddEntry(const DictionaryLookupResult& entry) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->AddEntry(entry);
    // A count taken by a dump (there was no count entry) holds the new entry
    // already.
    bool counted = false;
    const int count = wrapper_->GetEntryCount(entry.dictionary, &counted);
    return wrapper_->SetEntryCount(entry.dictionary, counted ? count : count + 1);
}

bool VendorEngineLock::DeleteEntry(const DictionaryLookupResult& entry) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->DeleteVendorEntry(entry);
    bool counted = false;
    const int count = wrapper_->GetEntryCount(entry.dictionary, &counted);
    return wrapper_->SetEntryCount(entry.dictionary, counted ? count : count - 1);
}

int VendorEngineLock::GetNumberOfEntries(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    std::lock_guard<std::recursive_mutex> hold(wrapper_->ObjectLock());
    ComPtr<ITranslationPreferences2> preferences;
    if (IDispatch* dispatch = preferences_.Dispatch())
        dispatch->QueryInterface(IidOf<ITranslationPreferences2>(), preferences.AsOutVoid());
    if (!preferences) return 0;
    const Bstr name(location);
    using Question = HRESULT (ITranslationPreferences2::*)(BSTR, LONG*);
    auto ask = [&](Question question) {
        LONG yes = 0;
        const HRESULT hr = (preferences.Get()->*question)(name.Get(), &yes);
        if (FAILED(hr)) throw static_cast<long>(hr);
        return yes != 0;
    };
    if (ask(&ITranslationPreferences2::IsSystemDictionaryName) ||
        ask(&ITranslationPreferences2::IsTechnicalDictionaryName))
        return 0;
    if (ask(&ITranslationPreferences2::IsUserDictionaryName)) return wrapper_->GetEntryCount(location);
    ask(&ITranslationPreferences2::IsTMADictionaryName);
    return 0;
}

bool VendorEngineLock::BeginEntryEnumeration(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->BeginEntryEnumeration(location);
}

VendorEngineLock::DictionaryLookupResult VendorEngineLock::NextEntry(const std::u16string&) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->NextEntry();
}

void VendorEngineLock::EndEntryEnumeration(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->EndEntryEnumeration(location);
}

void VendorEngineLock::CreateUserDictionary(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->CreateUserDictionary(location);
}

void VendorEngineLock::DeleteUserDictionary(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->DeleteUserDictionary(location);
}

std::vector<std::u16string> VendorEngineLock::GetValidSourcePOS(const std::u16string& word) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetValidSourcePOS(word);
}

std::vector<std::u16string> VendorEngineLock::GetValidSourceSubPOS(const std::u16string& word,
                                                                   std::u16string_view partOfSpeech) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetValidSourceSubPOS(word, partOfSpeech);
}

}  // namespace pennaro::je
