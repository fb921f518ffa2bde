#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/DictionaryChangeBroadcast.h"
#include "engine/ej/browse/EntryAttributeNames.h"
#include "engine/ej/browse/EntryInflections.h"
#include "engine/ej/browse/LearningCounts.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/browse/UD_DictionaryBrowsingSingleEntry.h"
#include "engine/ej/learning/CompiledLearningInterface.h"
#include "engine/ej/lookup/ChoicePredicates.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/userdict/SemanticCategories.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "platform/com/AutomationText.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

namespace {

constexpr char kExtendedDictionaryName[] = "Quillon E to J Extended Dictionary.sdej";

template <typename Work>
HRESULT AnswerListOf(VARIANT* out, Work work) {
    return AnswerNamesOf(out, work);
}

bool IsRecordEmpty(const SemanticSlot& record) {
    return record.atoms[0] == 0 && record.names[0][0] == '\0' && (record.flags & 0x7) == 0;
}

// Writes what the learning interface holds to its store now, so a change a
// client made survives the process.
void FlushLearning(EntryLearning* learning) {
    if (auto* compiled = dynamic_cast<Dictionary_EX_70Compiled_LearningInterface_Helper*>(learning))
        compiled->Flush();
}

// The parts of speech that have the English inflection name.
bool POSHasSourceInflection(std::u16string_view pos, std::u16string_view name) {
    if (pos == u"Noun") return name == u"Singular" || name == u"Plural";
    if (pos == u"Verb")
        return name == u"Infinitive" || name == u"Past" || name == u"Past Participle" ||
               name == u"3rd Person" || name == u"Present Participle";
    if (pos == u"Adjective") return name == u"Adjective Base Form";
    if (pos == u"Adverb") return name == u"Adverb Base Form";
    if (pos == u"Preposition") return name == u"Preposition Base Form";
    if (pos == u"Conjunction") return name == u"Conjunction Base Form";
    if (pos == u"Prepositional Phrase") return name == u"Prepositional Phrase Base Form";
    if (pos == u"Special") return name == u"Special POS";
    return false;
}

}  // namespace

std::vector<std::u16string> SemanticSlotAtoms(const SemanticSlot& record) {
    std::vector<std::uint16_t> codes;
    for (int i = 0; i < kSemanticSlotAtomCount && record.atoms[i] != 0; ++i)
        codes.push_back(static_cast<std::uint16_t>(record.atoms[i]));
    const std::set<std::u16string> names = SemanticCategoryNames(codes);
    return {names.begin(), names.end()};
}

std::string BuiltinLocationName(const std::string& location) {
    return IsBuiltinLocation(location) ? location.substr(std::string_view("builtin://").size()) : location;
}

const InterfaceEntry* DictionaryBrowsingSingleEntry::GetInterfaceMap() {
    using S = DictionaryBrowsingSingleEntry;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<S, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_LearningData>(),
        InterfaceMapEnd()};
    return map;
}

void DictionaryBrowsingSingleEntry::Init(PreferencesHandle preferences, FinePOS_EX finePOS,
                                         Paraphrase_EX paraphrase, std::uint16_t dictionaryNumber) {
    preferences_ = std::move(preferences);
    finePOS_ = std::move(finePOS);
    paraphrase_ = std::move(paraphrase);
    dictionaryNumber_ = dictionaryNumber;
}

std::u16string DictionaryBrowsingSingleEntry::DictionaryName() {
    // Several threads may ask at once; the handle is read under the lock.
    ObjectLock<DictionaryBrowsingSingleEntry> guard(this);
    if (!preferences_) return {};
    const DictionaryNameTable& table = preferences_->Record()->names;
    for (std::size_t i = 0; i < table.numbers.size() && i < table.names.size(); ++i) {
        if (table.numbers[i] != dictionaryNumber_) continue;
        std::string location = table.names[i];
        if (IsBuiltinLocation(location) && BuiltinLocationName(location) != kMainSystemDictionaryName)
            location = MakeBuiltinLocation(kExtendedDictionaryName);
        return ConvertNarrowToWideAnsi(location);
    }
    return {};
}

FinePOS_EX DictionaryBrowsingSingleEntry::FinePOSForInflection(std::u16string_view name) const {
    const std::vector<FinePOS_EX> forms = FinePOSesForInflection(finePOS_.GetCFLeader(), name);
    return forms.empty() ? finePOS_ : forms.front();
}

HRESULT DictionaryBrowsingSingleEntry::get_dictionaryName(BSTR* name) {
    return AnswerTextOf(name, [&] { return DictionaryName(); });
}

HRESULT DictionaryBrowsingSingleEntry::get_SourcePartOfSpeech(BSTR* pos) {
    return AnswerTextOf(pos, [&] { return POSNameOfCategoryCode(finePOS_.GetCategoryCode()); });
}

HRESULT DictionaryBrowsingSingleEntry::get_SourceSubPartOfSpeech(BSTR* subPos) {
    return AnswerTextOf(subPos, [&] {
        std::u16string pos, sub;
        const FeatureStrings features = finePOS_.GetFeatureStrings();
        const std::string_view field1 = features.Field(1);
        DescribeCategoryCode(finePOS_.GetCategoryCode(), pos, &sub, &field1);
        return sub;
    });
}

HRESULT DictionaryBrowsingSingleEntry::get_SourceInflection(BSTR inflectionName, VARIANT* forms) {
    return AnswerListOf(forms, [&]() -> std::vector<std::u16string> {
        const std::u16string name(BstrView(inflectionName));
        const FinePOS_EX f = paraphrase_.GetFinePOS();
        if (name == kMatchAnyInflection) return InflectedSourceTexts(f, name);
        if (!POSHasSourceInflection(POSNameOfCategoryCode(f.GetCategoryCode()), name)) return {};
        return InflectedSourceTexts(f, name);
    });
}

HRESULT DictionaryBrowsingSingleEntry::get_SourceInflectionPattern(BSTR* pattern) {
    if (pattern == nullptr) return E_POINTER;
    return AnswerText(kUnknownName, pattern);
}
HRESULT DictionaryBrowsingSingleEntry::get_SourceGender(BSTR* gender) {
    if (gender == nullptr) return E_POINTER;
    return AnswerText(kUnknownName, gender);
}
HRESULT DictionaryBrowsingSingleEntry::get_SourceDialect(BSTR* dialect) {
    if (dialect == nullptr) return E_POINTER;
    return AnswerText(kUnknownName, dialect);
}

// The translation side answers through the object's own source getters, so
// a derived object that answers those otherwise answers these alike.
HRESULT DictionaryBrowsingSingleEntry::get_TranslationPartOfSpeech(BSTR* pos) {
    return static_cast<IDictionaryLookupResultEntry*>(this)->get_SourcePartOfSpeech(pos);
}
HRESULT DictionaryBrowsingSingleEntry::get_TranslationSubPartOfSpeech(BSTR* subPos) {
    return static_cast<IDictionaryLookupResultEntry*>(this)->get_SourceSubPartOfSpeech(subPos);
}

HRESULT DictionaryBrowsingSingleEntry::get_TranslationInflection(BSTR inflectionName, VARIANT* forms) {
    return AnswerListOf(forms, [&]() -> std::vector<std::u16string> {
        const auto code = ConjugationCodeOfInflection(BstrView(inflectionName));
        if (code) return {GenerateJapaneseInflection(paraphrase_, *code)};
        return {ConvertCp932ToWideString(paraphrase_.GetListedTargetText().c_str())};
    });
}

HRESULT DictionaryBrowsingSingleEntry::get_TranslationInflectionPattern(BSTR* pattern) {
    return AnswerTextOf(pattern, [&]() -> std::u16string {
        const std::u16string pos = POSNameOfCategoryCode(finePOS_.GetCategoryCode());
        if (pos == u"Verb" || pos == u"Adjective") return GenerateJapaneseInflection(paraphrase_, "Past");
        return std::u16string(kUnknownName);
    });
}
HRESULT DictionaryBrowsingSingleEntry::get_TranslationGender(BSTR* gender) {
    if (gender == nullptr) return E_POINTER;
    return AnswerText(kUnknownName, gender);
}
HRESULT DictionaryBrowsingSingleEntry::get_TranslationDialect(BSTR* dialect) {
    if (dialect == nullptr) return E_POINTER;
    return AnswerText(kUnknownName, dialect);
}

HRESULT DictionaryBrowsingSingleEntry::get_SemanticSlot(BSTR slotName, VARIANT* atoms) {
    return AnswerListOf(atoms, [&]() -> std::vector<std::u16string> {
        const SemanticSlots slots = paraphrase_.GetSemanticSlots();
        const std::u16string_view name = BstrView(slotName);
        if (name == u"1") return SemanticSlotAtoms(slots[0]);
        if (name == u"2") return IsRecordEmpty(slots[0]) ? std::vector<std::u16string>{} : SemanticSlotAtoms(slots[1]);
        if (name == u"3")
            return IsRecordEmpty(slots[0]) || IsRecordEmpty(slots[1]) ? std::vector<std::u16string>{}
                                                                      : SemanticSlotAtoms(slots[2]);
        return {};
    });
}

HRESULT DictionaryBrowsingSingleEntry::get_MiscelaneousAttribute(BSTR, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    return AnswerText(u"", value);
}

// ------------------------------------------------------------ learning

EntryLearning* DictionaryBrowsingSingleEntry::LearningOf(const FinePOS_EX& finePOS) {
    return finePOS.GetEntry().GetDictionary().GetLearningInterface(true);
}

float DictionaryBrowsingSingleEntry::DefaultCount(std::u16string_view name) const {
    const FinePOS_EX f = FinePOSForInflection(name);
    return DefaultCountOfWeights(paraphrase_.GetParaphraseWeight(), f.GetFinePOSWeight());
}

void DictionaryBrowsingSingleEntry::BroadcastLearningChange() {
    IDispatch* self = static_cast<IDictionaryLookupResultEntry*>(this);
    BroadcastDictionaryChange(DictionaryName(), self, self);
}

HRESULT DictionaryBrowsingSingleEntry::get_DefaultLearningCount(BSTR inflectionName, FLOAT* count) {
    if (count == nullptr) return E_POINTER;
    return RunAutomationCall([&] { *count = DefaultCount(BstrView(inflectionName)); });
}

HRESULT DictionaryBrowsingSingleEntry::get_LearningCount(BSTR inflectionName, FLOAT* count) {
    if (count == nullptr) return E_POINTER;
    return RunAutomationCall([&] {
        FLOAT shownDefault = 0.0f;
        const HRESULT hr = static_cast<IDictionaryLookupResultEntry_LearningData*>(this)
                               ->get_DefaultLearningCount(inflectionName, &shownDefault);
        if (FAILED(hr)) throw static_cast<long>(hr);
        const float d = LinearOfCount(shownDefault);
        const FinePOS_EX f = FinePOSForInflection(BstrView(inflectionName));
        EntryLearning* li = LearningOf(f);
        const bool blocked = paraphrase_.GetParaphraseMark() || f.GetMarkB0();
        const bool top = f.GetVariantCode() == 4;
        float y = d;
        if (li == nullptr) {
            y = top ? 1.0f : blocked ? -1.0f : d;
        } else if (IsSuppressed(f, paraphrase_, li)) {
            y = -1.0f;
        } else if (float t = 0.0f; li->GetLearned(f, paraphrase_, &t)) {
            y = LinearWithLearned(d, t);
        } else {
            y = blocked ? -1.0f : top ? 1.0f : d;
        }
        *count = ShownOfLinear(y);
    });
}

HRESULT DictionaryBrowsingSingleEntry::put_LearningCount(BSTR inflectionName, FLOAT count) {
    if (!IsCountInRange(count)) return E_INVALIDARG;
    return RunAutomationCall([&] {
        FLOAT shownDefault = 0.0f;
        const HRESULT hr = static_cast<IDictionaryLookupResultEntry_LearningData*>(this)
                               ->get_DefaultLearningCount(inflectionName, &shownDefault);
        if (FAILED(hr)) throw static_cast<long>(hr);
        const float d = LinearOfCount(shownDefault);
        const FinePOS_EX f = FinePOSForInflection(BstrView(inflectionName));
        EntryLearning* li = LearningOf(f);
        if (li == nullptr) return;
        li->SetLearned(f, paraphrase_, LearnedValueFor(d, LinearOfCount(count)));
        FlushLearning(li);
        BroadcastLearningChange();
    });
}

HRESULT DictionaryBrowsingSingleEntry::ResetLearningCount(BSTR inflectionName) {
    return RunAutomationCall([&] {
        const FinePOS_EX f = FinePOSForInflection(BstrView(inflectionName));
        EntryLearning* li = LearningOf(f);
        if (li == nullptr) return;
        li->Forget(f, paraphrase_);
        FlushLearning(li);
        BroadcastLearningChange();
    });
}

// ------------------------------------------------------------ factory

std::vector<ComPtr<IDispatch>> CreateLookupResultEntry(const PreferencesHandle& preferences,
                                                       const FinePOS_EX& finePOS,
                                                       const Paraphrase_EX& paraphrase,
                                                       const Dictionary_EX& dictionary) {
    const auto number = static_cast<std::uint16_t>(dictionary.GetDictionaryId());
    auto* ud = dynamic_cast<UDBrowsingAndEditingInterface_*>(
        dictionary.GetInterface(kUDBrowsingAndEditingInterfaceName));
    if (ud != nullptr) return {CreateUDLookupResultEntry(preferences, paraphrase, number, *ud)};
    CComObject<DictionaryBrowsingSingleEntry>* made = nullptr;
    const HRESULT hr = CComObject<DictionaryBrowsingSingleEntry>::CreateInstance(&made);
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<IDispatch> result(static_cast<IDictionaryLookupResultEntry*>(made));
    made->Init(preferences, finePOS, paraphrase, number);
    return {result};
}

}  // namespace pennaro::browse
