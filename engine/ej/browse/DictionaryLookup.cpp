#include "engine/ej/browse/DictionaryLookup.h"

#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/browse/EntryAttributeNames.h"
#include "engine/ej/browse/ProgramTables.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::browse {

namespace {

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToWideLower(a[i]) != ToWideLower(b[i])) return false;
    return true;
}

bool IsUserDictionaryNumber(int number) {
    return number >= 10000 && number <= 30000;
}

}  // namespace

const std::vector<std::u16string>& SupportedLookupOnNames() {
    static const std::vector<std::u16string> names = {u"SourceText", u"TranslationText", u"AnyText"};
    return names;
}
const std::vector<std::u16string>& SupportedLookupModeNames() {
    static const std::vector<std::u16string> names = {u"StartsWith", u"EndsWith", u"ExactMatch", u"RoughMatch",
                                                      u"AllEntries"};
    return names;
}
const std::vector<std::u16string>& SupportedLookupPOSNames() {
    static const std::vector<std::u16string> names = {u"AnyPOS",      u"Noun",        u"Verb",
                                                      u"Adjective",   u"Adverb",      u"Preposition",
                                                      u"Conjunction", u"Prepositional Phrase"};
    return names;
}

bool EndsWithNoCase(std::u16string_view candidate, std::u16string_view text) {
    return candidate.size() >= text.size() && EqualNoCase(candidate.substr(candidate.size() - text.size()), text);
}

bool TextMatchesMode(std::u16string_view candidate, std::u16string_view text, std::u16string_view mode) {
    if (mode == u"StartsWith") return candidate.size() >= text.size() && EqualNoCase(candidate.substr(0, text.size()), text);
    if (mode == u"EndsWith") return EndsWithNoCase(candidate, text);
    if (mode == u"ExactMatch" || mode == u"RoughMatch") return EqualNoCase(candidate, text);
    return false;
}

std::u16string TextBeforeLastSpace(std::u16string_view text) {
    const std::size_t space = text.rfind(u' ');
    return space == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(0, space));
}

bool IsReportableFinePOS(std::string_view code) {
    return !code.starts_with("VT31") && !code.starts_with("VI16") && !code.starts_with("VI19");
}

LookupRequest::LookupRequest(IDispatch* preferences, IDispatch* callback, LookupArguments arguments)
    : preferencesObject_(preferences), callback_(callback), arguments_(std::move(arguments)) {}

LookupRequest::~LookupRequest() = default;

void LookupRequest::Send(IDispatch* item) {
    const HRESULT hr = results_->LookupResult(item);
    if (FAILED(hr)) throw Stop{};
}

void LookupRequest::Run() {
    if (!callback_) return;
    callback_->QueryInterface(IID_IDictionaryBrowsingLookupResultCallback, results_.AsOutVoid());
    if (!results_) {
        callback_ = nullptr;
        return;
    }
    try {
        preferences_ = MakePreferencesHandle(preferencesObject_.Get());
        const std::vector<Dictionary_EX> dictionaries = preferences_->Record()->options.dictionaries;
        const std::u16string& mode = arguments_.lookupMode;
        const bool onSource = arguments_.lookupOn == u"SourceText";
        if (onSource && mode == u"StartsWith") {
            LookupKeys(dictionaries, true);
        } else if (onSource && mode == u"ExactMatch") {
            LookupKeys(dictionaries, false);
        } else if (onSource && mode == u"RoughMatch") {
            LookupByRewriting(dictionaries);
            LookupKeys(dictionaries, false);
        } else {
            ScanAllEntries(dictionaries);
        }
    } catch (...) {
        // A failing callback, preferences that cannot be read or a failing
        // dictionary end the results; the end marker follows all the same.
    }
    // Exactly one end marker, whatever happened before.
    results_->LookupResult(nullptr);
    results_ = nullptr;
    callback_ = nullptr;
}

void LookupRequest::ScanAllEntries(const std::vector<Dictionary_EX>& dictionaries) {
    for (const Dictionary_EX& dictionary : dictionaries) {
        for (auto at = dictionary.Begin(); !at.AtEnd(); at.Advance()) ReportEntry(at.Current(), false);
    }
}

void LookupRequest::LookupKeys(const std::vector<Dictionary_EX>& dictionaries, bool byPrefix) {
    std::u16string key = arguments_.text;
    do {
        // Keys of 256 bytes or more find nothing (the handles' own limit).
        const std::string narrow = ConvertWideToCp932String(key.c_str());
        for (const Dictionary_EX& dictionary : dictionaries) {
            auto found = byPrefix ? dictionary.LookupByPrefix(narrow) : dictionary.LookupCString(narrow.c_str());
            for (; !found.AtEnd(); found.Advance()) ReportEntry(found.Current(), false);
        }
        key = TextBeforeLastSpace(key);
    } while (!key.empty());
}

void LookupRequest::LookupByRewriting(const std::vector<Dictionary_EX>& dictionaries) {
    const std::string narrow = ConvertWideToCp932String(arguments_.text.c_str());
    if (narrow.size() >= Dictionary_EX::kLookupKeyLimit) return;
    const Dictionary_EX composite = MakeRewritingComposite(dictionaries, ProgramRewritingTables());
    SetRememberingRewrites(composite, true);
    for (auto found = composite.Lookup(narrow); !found.AtEnd(); found.Advance())
        ReportEntry(BaseEntryOf(found.Current(), composite), true);
}

LookupResultKey LookupRequest::KeyOf(const Paraphrase_EX& paraphrase, const Dictionary_EX& dictionary) const {
    LookupResultKey key;
    key.dictionaryNumber = static_cast<std::uint16_t>(dictionary.GetDictionaryId());
    if (IsUserDictionaryNumber(key.dictionaryNumber)) {
        if (auto* ud = dynamic_cast<UDBrowsingAndEditingInterface_*>(
                dictionary.GetInterface(kUDBrowsingAndEditingInterfaceName))) {
            ComPtr<IUDEntryGroup> group;
            group.Attach(ud->GetUserEntry(paraphrase));
            ComPtr<IDispatch> entry;
            const HRESULT hr = UDStandaloneEntry::Create(group.Get(), &entry);
            if (FAILED(hr)) throw static_cast<long>(hr);
            key.userEntry = entry;
            return key;
        }
    }
    key.entryIdentifier = paraphrase.GetParaphraseSerial();
    return key;
}

void LookupRequest::ReportEntry(const Entry_EX& entry, bool sourceAlreadyMatched) {
    const Dictionary_EX dictionary = entry.GetDictionary();
    const LookupArguments& a = arguments_;
    const bool every = a.lookupMode == u"AllEntries";
    for (auto fps = entry.GetFinePOSes(); !fps.AtEnd(); fps.Advance()) {
        const FinePOS_EX fp = fps.Current();
        const std::u16string source = fp.GetSourceText();
        if (!every && a.lookupOn == u"SourceText" && !sourceAlreadyMatched &&
            !TextMatchesMode(source, a.text, a.lookupMode))
            continue;
        const std::string code = fp.GetCategoryCode();
        if (!IsReportableFinePOS(code) || fp.GetMarkB1()) continue;
        // An inflected form passes by the part of speech of its base form.
        const std::u16string pos = POSNameOfCategoryCode(fp.GetCFLeader().GetCategoryCode());
        if (a.lookupPOS != u"AnyPOS" && pos != a.lookupPOS && pos != u"Special") continue;
        for (auto pps = fp.GetParaphrases(); !pps.AtEnd(); pps.Advance()) {
            const Paraphrase_EX pp = pps.Current();
            const std::u16string translation = ConvertCp932ToWideString(pp.GetListedTargetText().c_str());
            if (translation.empty()) continue;
            if (!every) {
                if (a.lookupOn == u"TranslationText" && !TextMatchesMode(translation, a.text, a.lookupMode)) continue;
                if (a.lookupOn == u"AnyText" && !sourceAlreadyMatched &&
                    !TextMatchesMode(source, a.text, a.lookupMode) &&
                    !TextMatchesMode(translation, a.text, a.lookupMode))
                    continue;
            }
            if (!delivered_.insert(KeyOf(pp, dictionary)).second) continue;
            for (const ComPtr<IDispatch>& result : CreateLookupResultEntry(preferences_, fp, pp, dictionary))
                Send(result.Get());
        }
    }
}

}  // namespace pennaro::browse
