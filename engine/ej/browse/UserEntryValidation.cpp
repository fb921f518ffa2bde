#include "engine/ej/browse/UserEntryValidation.h"

#include <cmath>

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/LookupResultKey.h"
#include "engine/ej/browse/UserEntrySource.h"
#include "engine/ej/browse/ValidationErrorDetails.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "platform/com/Bstr.h"

namespace pennaro::browse {

namespace {

struct POSRow {
    std::u16string_view name;
    int code;
    std::vector<std::u16string_view> forms;
    std::u16string_view translation;
    bool pattern, postpositions;
};

const std::vector<POSRow>& POSRows() {
    static const std::vector<POSRow> rows = {
        {u"Noun", 3, {u"Singular", u"Plural"}, u"Noun Base Form", false, false},
        {u"Verb", 4, {u"Infinitive", u"Past", u"Past Participle", u"3rd Person", u"Present Participle"},
         u"Verb Base Form", true, true},
        {u"Adjective", 1, {u"Adjective Base Form"}, u"Adjective Base Form", true, true},
        {u"Adverb", 2, {u"Adverb Base Form"}, u"Adverb Base Form", false, false},
        {u"Preposition", 6, {u"Preposition Base Form"}, u"Preposition Base Form", false, false},
        {u"Conjunction", 5, {u"Conjunction Base Form"}, u"Conjunction Base Form", false, false},
        {u"Prepositional Phrase", 7, {u"Prepositional Phrase Base Form"}, u"Prepositional Phrase Base Form", true,
         false},
    };
    return rows;
}

int CodeIn(std::u16string_view name, std::initializer_list<std::pair<std::u16string_view, int>> table) {
    for (const auto& [n, code] : table)
        if (n == name) return code;
    return 0;
}

// Reports the sub-type fault (when the error object can take it) and
// refuses the entry.
[[noreturn]] void RefuseSubtype(IUnknown* errorObject, IUnknown* entry, LONG errorCode, LONG fieldCode) {
    ComPtr<IDispatch> entryDispatch;
    if (entry != nullptr) entry->QueryInterface(IID_IDispatch, entryDispatch.AsOutVoid());
    ComPtr<IDispatch> errorDispatch;
    if (errorObject != nullptr) errorObject->QueryInterface(IID_IDispatch, errorDispatch.AsOutVoid());
    UDErrorHelper errors(errorDispatch.Get());
    const HRESULT hr = errors.LogUDError(3, errorCode, fieldCode, u"", u"", entryDispatch.Get());
    if (FAILED(hr)) throw static_cast<long>(hr);
    throw static_cast<long>(E_INVALIDARG);
}

}  // namespace

UDEntryInOSS_EX FillUDEntryFromUserEntry(IUnknown* entryObject, IUnknown* errorObject) {
    UDEntryInOSS_EX record;
    const UserEntrySource entry(entryObject);
    if (!entry.HasUserEntry()) return record;
    const bool preferred = entry.GetPreferredPOS();
    const std::u16string pos = entry.GetSourcePartOfSpeech();
    const POSRow* row = nullptr;
    for (const POSRow& candidate : POSRows())
        if (candidate.name == pos) row = &candidate;
    if (row == nullptr) throw static_cast<long>(E_INVALIDARG);
    record.SetGrossPOS(row->code);
    ComPtr<IDictionaryLookupResultEntry_LearningData> learning;
    entryObject->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid());
    for (int form = 0; form < static_cast<int>(row->forms.size()); ++form)
        record.SetSourceForm(form, entry.GetSourceInflection(row->forms[form]));
    if (learning) {
        for (int form = 0; form < static_cast<int>(row->forms.size()); ++form) {
            FLOAT value = -2.0f;
            const HRESULT hr = learning->get_LearningCount(Bstr(row->forms[form]).Get(), &value);
            if (FAILED(hr)) throw static_cast<long>(hr);
            // Left unset (or answered as the new entry's 0): nothing learned.
            if (value == -2.0f || value == 0.0f || std::isnan(value)) {
                record.SetLearningCount(form, 0);
                record.SetLearningFlags(form, 0);
            } else {
                const float clamped = std::fmax(-1.0f, std::fmin(1.0f, value));
                record.SetLearningCount(form, static_cast<std::int16_t>(std::floor(clamped * kUDEntryLearningCountScale)));
                record.SetLearningFlags(form, record.LearningFlags(form) | kUDEntryLearningStored);
            }
        }
    }
    record.SetTranslation(entry.GetTranslationInflection(row->translation));
    const std::u16string sub = entry.GetSourceSubPartOfSpeech();
    if (row->code == 4) {
        const int code = CodeIn(sub, {{u"Transitive", 1}, {u"Transitive/Preposition", 2}, {u"Transitive/Particle", 3},
                                       {u"Transitive/Particle/Preposition", 4}, {u"TransitiveReporting", 9},
                                       {u"Intransitive", 5}, {u"Intransitive/Preposition", 6},
                                       {u"Intransitive/Particle", 7}, {u"Intransitive/Particle/Preposition", 8}});
        if (code == 0) RefuseSubtype(errorObject, entryObject, 124, 2);
        record.SetVerbSubtype(code);
    } else if (row->code == 1) {
        const int code = CodeIn(sub, {{u"Plain", 1}, {u"Preposition", 2}});
        if (code == 0) RefuseSubtype(errorObject, entryObject, 128, 4);
        record.SetAdjectiveSubtype(code);
    } else if (row->code == 6) {
        const int code = CodeIn(sub, {{u"Adjectivish", 1}, {u"Adverbish", 2}});
        if (code == 0) RefuseSubtype(errorObject, entryObject, 115, 3);
        record.SetPrepositionSubtype(code);
    }
    if (row->pattern) {
        const std::u16string pattern = entry.GetTranslationInflectionPattern();
        record.SetInflectedTranslation(pattern == u"Automatic" ? std::u16string() : pattern);
    }
    if (row->postpositions) {
        record.SetPostposition(0, entry.GetPostposition(0));
        record.SetPostposition(1, entry.GetPostposition(1));
    }
    const int slots = std::min(record.SemanticSlotCount(), 3);
    for (int k = 1; k <= slots; ++k) {
        const char16_t name[2] = {static_cast<char16_t>(u'0' + k), 0};
        record.SetSemantics(k - 1, JoinSemanticAtoms(entry.GetSemanticSlot(name)));
    }
    record.SetAlwaysUse(preferred ? 1 : 0);
    return record;
}

HRESULT ValidateUserEntry(IUnknown* entry, IUnknown* errorObject) {
    HRESULT result = E_FAIL;
    const HRESULT hr = RunAutomationCall([&] {
        const UDEntryInOSS_EX record = FillUDEntryFromUserEntry(entry, errorObject);
        ComPtr<IUDEntryGroup> group;
        group.Attach(NewUDEntryGroup(record));
        if (!group) throw std::bad_alloc();
        result = group->Validate(errorObject, entry);
    });
    return FAILED(hr) ? hr : result;
}

}  // namespace pennaro::browse
