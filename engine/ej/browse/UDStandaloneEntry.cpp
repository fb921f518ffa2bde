#include "engine/ej/browse/UDStandaloneEntry.h"

#include <cmath>

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/LearningCounts.h"
#include "engine/common/StringListFromVariant.h"
#include "engine/ej/browse/UserEntryFromGroup.h"
#include "engine/ej/browse/UserEntrySource.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"

namespace pennaro::browse {

namespace {

// Puts of gender and dialect: only the constant itself is accepted.
HRESULT AcceptUnknown(BSTR value) {
    return TextUpToNul(value) == u"Unknown" ? S_OK : E_INVALIDARG;
}

using Guard = ObjectLock<UDStandaloneEntry>;

}  // namespace

std::u16string TextUpToNul(BSTR text) {
    const std::u16string_view view = BstrView(text);
    return std::u16string(view.substr(0, view.find(u'\0')));
}

const InterfaceEntry* UDStandaloneEntry::GetInterfaceMap() {
    using S = UDStandaloneEntry;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry_EJ>(),
        InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry_UDEntry_EJ>(),
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry, IDictionaryLookupResultEntry_UDEntry_EJ>(),
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_LearningData>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT UDStandaloneEntry::Create(IUnknown* source, IDispatch** entry) {
    if (entry == nullptr) return E_POINTER;
    *entry = nullptr;
    CComObject<UDStandaloneEntry>* made = nullptr;
    HRESULT hr = CComObject<UDStandaloneEntry>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> held(static_cast<IDictionaryLookupResultEntry_UDEntry_EJ*>(made));
    if (source != nullptr) {
        hr = RunAutomationCall([&] {
            const UserEntrySource from(source);
            if (from.HasUserEntry()) {
                if (!from.HasPostpositions()) throw static_cast<long>(E_NOINTERFACE);
                std::u16string sourcePOS = from.GetSourcePartOfSpeech();
                std::u16string sourceSub = from.GetSourceSubPartOfSpeech();
                InflectionTexts sourceForms = from.InflectionsOf(EntrySide::Source);
                std::u16string translationPOS = from.GetTranslationPartOfSpeech();
                InflectionTexts translationForms = from.InflectionsOf(EntrySide::Translation);
                std::u16string pattern = from.GetTranslationInflectionPattern();
                SemanticSlotAtoms slots = from.SemanticSlotsOf();
                const bool preferred = from.GetPreferredPOS();
                std::u16string first = from.GetPostposition(0);
                std::u16string second = from.GetPostposition(1);
                Guard guard(made);
                made->sourcePOS_ = std::move(sourcePOS);
                made->sourceSubPOS_ = std::move(sourceSub);
                made->sourceInflections_ = std::move(sourceForms);
                made->translationPOS_ = std::move(translationPOS);
                made->translationInflections_ = std::move(translationForms);
                made->translationPattern_ = std::move(pattern);
                made->semanticSlots_ = std::move(slots);
                made->preferredPOS_ = preferred;
                made->postpositions_ = {std::move(first), std::move(second)};
                return;
            }
            ComPtr<IUDEntryGroup> group;
            if (FAILED(source->QueryInterface(IID_IUDEntryGroup, group.AsOutVoid())) || !group)
                throw static_cast<long>(E_FAIL);
            FillUserEntryFromGroup(held.Get(), UDEntryGroupPtr(group.Get()));
        });
        if (FAILED(hr)) return hr;
    }
    *entry = held.Detach();
    return S_OK;
}

UDStandaloneEntry* UDStandaloneEntry::FromUnknown(IUnknown* object) {
    ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> face;
    if (object == nullptr ||
        FAILED(object->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, face.AsOutVoid())))
        return nullptr;
    return dynamic_cast<UDStandaloneEntry*>(face.Get());
}

std::map<std::u16string, float> UDStandaloneEntry::LearningCounts() {
    Guard guard(this);
    return learningCounts_;
}

void UDStandaloneEntry::SetLearningCounts(std::map<std::u16string, float> counts) {
    Guard guard(this);
    learningCounts_ = std::move(counts);
}

HRESULT UDStandaloneEntry::Clone(IDispatch** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    IDispatch* made = nullptr;
    const HRESULT hr = Create(static_cast<IDictionaryLookupResultEntry_UDEntry_EJ*>(this), &made);
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> held;
    held.Attach(made);
    // The copy keeps what was learned, so an edit through it loses nothing.
    FromUnknown(made)->SetLearningCounts(LearningCounts());
    *copy = held.Detach();
    return S_OK;
}

HRESULT UDStandaloneEntry::GetField(const std::u16string& field, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    Guard guard(this);
    return AnswerText(field, out);
}

HRESULT UDStandaloneEntry::PutField(std::u16string& field, BSTR value) {
    return RunAutomationCall([&] {
        std::u16string text = TextUpToNul(value);
        Guard guard(this);
        field = std::move(text);
    });
}

HRESULT UDStandaloneEntry::get_SourcePartOfSpeech(BSTR* pos) { return GetField(sourcePOS_, pos); }
HRESULT UDStandaloneEntry::put_SourcePartOfSpeech(BSTR pos) { return PutField(sourcePOS_, pos); }
HRESULT UDStandaloneEntry::get_SourceSubPartOfSpeech(BSTR* sub) { return GetField(sourceSubPOS_, sub); }
HRESULT UDStandaloneEntry::put_SourceSubPartOfSpeech(BSTR sub) { return PutField(sourceSubPOS_, sub); }
HRESULT UDStandaloneEntry::get_SourceInflectionPattern(BSTR* p) { return GetField(sourcePattern_, p); }
HRESULT UDStandaloneEntry::put_SourceInflectionPattern(BSTR p) { return PutField(sourcePattern_, p); }
HRESULT UDStandaloneEntry::get_TranslationPartOfSpeech(BSTR* pos) { return GetField(translationPOS_, pos); }
HRESULT UDStandaloneEntry::put_TranslationPartOfSpeech(BSTR pos) { return PutField(translationPOS_, pos); }
HRESULT UDStandaloneEntry::get_TranslationSubPartOfSpeech(BSTR* s) { return GetField(translationSubPOS_, s); }
HRESULT UDStandaloneEntry::put_TranslationSubPartOfSpeech(BSTR s) { return PutField(translationSubPOS_, s); }
HRESULT UDStandaloneEntry::get_TranslationInflectionPattern(BSTR* p) { return GetField(translationPattern_, p); }
HRESULT UDStandaloneEntry::put_TranslationInflectionPattern(BSTR p) { return PutField(translationPattern_, p); }

HRESULT UDStandaloneEntry::get_SourceGender(BSTR* gender) { return AnswerText(u"Unknown", gender); }
HRESULT UDStandaloneEntry::put_SourceGender(BSTR gender) { return AcceptUnknown(gender); }
HRESULT UDStandaloneEntry::get_SourceDialect(BSTR* dialect) { return AnswerText(u"Unknown", dialect); }
HRESULT UDStandaloneEntry::put_SourceDialect(BSTR dialect) { return AcceptUnknown(dialect); }
HRESULT UDStandaloneEntry::get_TranslationGender(BSTR* gender) { return AnswerText(u"Unknown", gender); }
HRESULT UDStandaloneEntry::put_TranslationGender(BSTR gender) { return AcceptUnknown(gender); }
HRESULT UDStandaloneEntry::get_TranslationDialect(BSTR* dialect) { return AnswerText(u"Unknown", dialect); }
HRESULT UDStandaloneEntry::put_TranslationDialect(BSTR dialect) { return AcceptUnknown(dialect); }

HRESULT UDStandaloneEntry::get_SourceInflection(BSTR name, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    const std::u16string key = TextUpToNul(name);
    Guard guard(this);
    const auto found = sourceInflections_.find(key);
    return AnswerText(found == sourceInflections_.end() ? u"" : found->second, text);
}
HRESULT UDStandaloneEntry::put_SourceInflection(BSTR name, BSTR text) {
    return RunAutomationCall([&] {
        std::u16string key = TextUpToNul(name), value = TextUpToNul(text);
        Guard guard(this);
        sourceInflections_[std::move(key)] = std::move(value);
    });
}
HRESULT UDStandaloneEntry::get_TranslationInflection(BSTR name, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    const std::u16string key = TextUpToNul(name);
    Guard guard(this);
    const auto found = translationInflections_.find(key);
    return AnswerText(found == translationInflections_.end() ? u"" : found->second, text);
}
HRESULT UDStandaloneEntry::put_TranslationInflection(BSTR name, BSTR text) {
    return RunAutomationCall([&] {
        std::u16string key = TextUpToNul(name), value = TextUpToNul(text);
        Guard guard(this);
        translationInflections_[std::move(key)] = std::move(value);
    });
}

HRESULT UDStandaloneEntry::get_SemanticSlot(BSTR slotName, VARIANT* atoms) {
    if (atoms == nullptr) return E_POINTER;
    return RunAutomationCall([&] {
        const std::u16string key = TextUpToNul(slotName);
        std::vector<std::u16string> list;
        {
            Guard guard(this);
            const auto found = semanticSlots_.find(key);
            if (found != semanticSlots_.end()) list = found->second;
        }
        VARIANT made;
        MakeBstrArrayVariant(list.data(), list.size(), &made);
        *atoms = made;
    });
}
HRESULT UDStandaloneEntry::put_SemanticSlot(BSTR slotName, VARIANT atoms) {
    return RunAutomationCall([&] {
        // Converted first: an unusable list leaves the slot as it was.
        std::vector<std::u16string> list = StringListFromVariant(atoms);
        std::u16string key = TextUpToNul(slotName);
        Guard guard(this);
        semanticSlots_[std::move(key)] = std::move(list);
    });
}

HRESULT UDStandaloneEntry::get_MiscelaneousAttribute(BSTR, BSTR* value) {
    if (value != nullptr) *value = nullptr;
    return E_NOTIMPL;
}
HRESULT UDStandaloneEntry::put_MiscelaneousAttribute(BSTR, BSTR) { return E_NOTIMPL; }

HRESULT UDStandaloneEntry::get_PreferredPOS(LONG* preferred) {
    if (preferred == nullptr) return E_POINTER;
    Guard guard(this);
    *preferred = preferredPOS_ ? 1 : 0;
    return S_OK;
}
HRESULT UDStandaloneEntry::put_PreferredPOS(LONG preferred) {
    Guard guard(this);
    preferredPOS_ = preferred != 0;
    return S_OK;
}

HRESULT UDStandaloneEntry::get_Postposition(UINT index, BSTR* postposition) {
    if (postposition == nullptr) return E_POINTER;
    if (index > 1) return E_INVALIDARG;
    Guard guard(this);
    return AnswerText(postpositions_[index], postposition);
}
HRESULT UDStandaloneEntry::put_Postposition(UINT index, BSTR postposition) {
    if (index > 1) return E_INVALIDARG;
    return PutField(postpositions_[index], postposition);
}

HRESULT UDStandaloneEntry::get_DefaultLearningCount(BSTR, FLOAT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0.0f;
    return S_OK;
}
HRESULT UDStandaloneEntry::get_LearningCount(BSTR inflectionName, FLOAT* count) {
    if (count == nullptr) return E_POINTER;
    const std::u16string key = TextUpToNul(inflectionName);
    Guard guard(this);
    const auto found = learningCounts_.find(key);
    *count = found == learningCounts_.end() ? 0.0f : found->second;
    return S_OK;
}
HRESULT UDStandaloneEntry::put_LearningCount(BSTR inflectionName, FLOAT count) {
    if (!IsCountInRange(count)) return E_INVALIDARG;
    return RunAutomationCall([&] {
        std::u16string key = TextUpToNul(inflectionName);
        Guard guard(this);
        learningCounts_[std::move(key)] = count;
    });
}
HRESULT UDStandaloneEntry::ResetLearningCount(BSTR inflectionName) {
    return RunAutomationCall([&] {
        const std::u16string key = TextUpToNul(inflectionName);
        Guard guard(this);
        learningCounts_.erase(key);
    });
}

}  // namespace pennaro::browse
