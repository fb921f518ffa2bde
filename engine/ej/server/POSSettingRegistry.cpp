#include "engine/ej/server/POSSettingRegistry.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/common/GrossPartsOfSpeech.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/common/POSSettingArrays.h"
#include "engine/ej/pipeline/SetPOSAdjuster.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

// The highest position of the part-of-speech name list.
constexpr int kLastPOSPosition = 60001;

// An owned one-dimensional array, destroyed unless released.
class NewArray {
public:
    NewArray(VARTYPE type, std::size_t count)
        : array_(SafeArrayCreateVector(type, 0, static_cast<ULONG>(count))) {
        if (array_ == nullptr) throw HRESULT{E_OUTOFMEMORY};
    }
    ~NewArray() {
        if (array_) SafeArrayDestroy(array_);
    }
    NewArray(const NewArray&) = delete;
    NewArray& operator=(const NewArray&) = delete;

    void Put(LONG index, void* value) {
        const HRESULT hr = SafeArrayPutElement(array_, &index, value);
        if (FAILED(hr)) throw hr;
    }
    void PutText(LONG index, std::u16string_view text) {
        BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (value == nullptr) throw HRESULT{E_OUTOFMEMORY};
        const HRESULT hr = SafeArrayPutElement(array_, &index, value);  // copies
        SysFreeString(value);
        if (FAILED(hr)) throw hr;
    }
    SAFEARRAY* Release() {
        SAFEARRAY* array = array_;
        array_ = nullptr;
        return array;
    }

private:
    SAFEARRAY* array_;
};

void Replace(VARIANT* target, VARTYPE elementType, NewArray& array) {
    VariantClear(target);
    target->vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    target->parray = array.Release();
}

std::vector<POSSetting> Adjusted(const DecorePrefs& prefs, const CoreTables& tables,
                                 std::u16string sentence, const std::vector<POSSetting>& asked) {
    SetPOSAdjuster adjuster(std::move(sentence), prefs, tables);
    for (const EnginePOSSetting& setting : ToEnginePOSSettings(asked)) {
        UserPOSRecord work;
        adjuster.AdjustPOS(work, {setting.code, setting.start, setting.end});
    }
    std::vector<EnginePOSSetting> held;
    for (const UserPOSRecord& record : adjuster.GetPOSRecords())
        held.push_back({record.code, record.start, record.end});
    return FromEnginePOSSettings(held);
}

}  // namespace

HRESULT SettablePOSNames(VARIANT* posNames) {
    if (posNames == nullptr) return E_POINTER;
    try {
        const auto rows = GrossPOSNames();
        NewArray names(VT_BSTR, rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) names.PutText(static_cast<LONG>(i), rows[i].name);
        posNames->vt = VT_ARRAY | VT_BSTR;
        posNames->parray = names.Release();
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT AdjustPOSSettings(const EnginePreferences& preferences, BSTR sentenceText,
                          VARIANT* starts, VARIANT* lengths, VARIANT* names,
                          const CoreTablesLoader& tables) {
    if (starts == nullptr || lengths == nullptr || names == nullptr) return E_INVALIDARG;
    try {
        std::vector<POSSetting> asked;
        if (!ReadPOSSettingArraysChecked(*starts, *lengths, *names, asked)) return E_INVALIDARG;
        const ComPtr<IDispatch> held = preferences();
        if (!held) return E_FAIL;
        const DecorePrefs prefs = LocalPreferences(held.Get(), nullptr, false).GetDecorePrefs();
        const std::u16string sentence(sentenceText ? BstrView(sentenceText) : std::u16string_view());
        std::vector<POSSetting> revised;
        {
            LinguisticCoreLock::Hold hold;
            const std::shared_ptr<const CoreTables> core = tables();
            revised = Adjusted(prefs, *core, sentence, asked);
        }
        NewArray newStarts(VT_UI4, revised.size());
        NewArray newLengths(VT_UI4, revised.size());
        NewArray newNames(VT_BSTR, revised.size());
        for (std::size_t i = 0; i < revised.size(); ++i) {
            const LONG at = static_cast<LONG>(i);
            newStarts.Put(at, &revised[i].start);
            newLengths.Put(at, &revised[i].length);
            newNames.PutText(at, revised[i].name);
        }
        Replace(starts, VT_UI4, newStarts);
        Replace(lengths, VT_UI4, newLengths);
        Replace(names, VT_BSTR, newNames);
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT HighLevelPOSName(UINT fineSrcPosID, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    if (fineSrcPosID > static_cast<UINT>(kLastPOSPosition)) return E_INVALIDARG;
    const int code = static_cast<int>(fineSrcPosID);
    // A code without a name has no position in the list.
    if (*POSCodeName(code) == '\0') return E_INVALIDARG;
    const int position = POSCodeToListIndex(code);
    if (position < 0 || position > kLastPOSPosition) return E_INVALIDARG;
    const char16_t* text = u"MiscOther";
    switch (CoarseCategoryOfPOS(position)) {
        case kCoarseNoun: text = u"Noun"; break;
        case kCoarseVerb: text = u"Verb"; break;
        case kCoarseAdjective: text = u"Adjective"; break;
        case kCoarsePrepositionalPhrase: text = u"Prepositional Phrase"; break;
        case kCoarseAdverb: text = u"Adverb"; break;
        case kCoarsePreposition: text = u"Preposition"; break;
        case kCoarseConjunction: text = u"Conjunction"; break;
        default: break;
    }
    *name = SysAllocString(text);
    return *name ? S_OK : E_OUTOFMEMORY;
}

}  // namespace pennaro
