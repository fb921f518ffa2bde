/*
 * Wraps a user dictionary entry in a COM object and converts between the two forms.
 * NewUDEntryGroup copies an entry into a fresh object, whose accessors check ranges and pass
 * values on to that copy; UDEntryFromGroup goes the other way and reads through the interface
 * alone, so it works with any implementation of it. Comparison also reads the other object through
 * the interface. Inside, failures travel as HResultError exceptions, which IsSame turns back into
 * result codes. The reporter at the end carries validation problems to an error interface supplied
 * by the caller.
 */
#include "engine/ej/userdict/UDEntryGroup.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ej/userdict/UDDispatchStubs.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

namespace pennaro {

namespace {

// Counts above this add nothing more to the learning value, which also bounds the loop in
// UDEntryLearningValue.
constexpr int kMaxLearningSteps = 100;
// The share of the remaining distance to 1 that each step covers.
constexpr double kLearningRate = 0.0025;

HRESULT OutText(const std::u16string& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // A null BSTR counts as an empty string, so a null result is an out-of-memory failure only
    // when there was text to copy. The caller owns the string and frees it with SysFreeString.
    return *out == nullptr && !text.empty() ? E_OUTOFMEMORY : S_OK;
}

std::u16string InText(BSTR text) { return std::u16string(BstrView(text)); }

// Both ends are included.
bool InRange(LONG value, LONG low, LONG high) { return value >= low && value <= high; }

// A free-standing entry. Accessors take no lock: one group is changed by
// one thread at a time.
class COM_UDEntryGroup_EJ : public CComObjectRootEx<CComMultiThreadModel>,
                            public UDDispatchStubs<IUDEntryGroup> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<COM_UDEntryGroup_EJ, IUDEntryGroup>(),
            InterfaceEntryOf<COM_UDEntryGroup_EJ, IDispatch, IUDEntryGroup>(), InterfaceMapEnd()};
        return map;
    }

    // The object's own copy, held by value. It is public because NewUDEntryGroup fills it in after
    // the object has been created.
    UDEntryInOSS_EX entry;

    HRESULT Clone(IUDEntryGroup** group) override {
        if (group == nullptr) return E_POINTER;
        *group = NewUDEntryGroup(entry);
        return *group != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT IsSame(IUnknown* other) override;
    HRESULT Validate(IUnknown* errorInterface, IUnknown* entryObject) override {
        // Exceptions must not cross the COM boundary, so whatever validation throws becomes
        // E_FAIL. An entry with problems gives S_FALSE, which still passes SUCCEEDED; callers have
        // to compare with S_OK. With a null errorInterface validation still runs, but nothing is
        // logged.
        try {
            UDEntryErrorReporter reporter(errorInterface, entryObject);
            return entry.Validate(&reporter) ? S_OK : S_FALSE;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT GetPartOfSpeech(LONG* code) override { return Out(entry.GrossPOS(), code); }
    HRESULT SetPartOfSpeech(LONG code) override {
        // Codes 1 to 7 are accepted; 0 or 8 returns E_FAIL and leaves the entry unchanged. The
        // other range-checked setters refuse values in the same way, before they write.
        if (!InRange(code, 1, 7)) return E_FAIL;
        entry.SetGrossPOS(code);
        return S_OK;
    }
    HRESULT GetFormCount(LONG* count) override { return Out(entry.FormCount(), count); }
    HRESULT GetFormCountOfPartOfSpeech(LONG code, LONG* count) override {
        if (!InRange(code, 1, 7)) return E_FAIL;
        // Answers for the given code, whatever part of speech this entry has.
        return Out(UDEntryFormCount(code), count);
    }
    HRESULT GetSourceForm(LONG index, BSTR* text) override {
        // The index is checked before the out pointer, so a bad index with a null pointer gives
        // E_FAIL, not E_POINTER.
        if (!InRange(index, 0, kUDEntryFormSlots - 1)) return E_FAIL;
        return OutText(entry.SourceForm(index), text);
    }
    HRESULT SetSourceForm(LONG index, BSTR text) override {
        if (!InRange(index, 0, kUDEntryFormSlots - 1)) return E_FAIL;
        entry.SetSourceForm(index, InText(text));
        return S_OK;
    }
    HRESULT GetLearningCount(LONG index, LONG* value) override {
        if (!InRange(index, 0, kUDEntryFormSlots - 1)) return E_FAIL;
        // The raw number, which means little by itself: the flags of the same index decide whether
        // it is a step count or a stored fixed-point value. UDEntryLearningValue interprets the
        // pair.
        return Out(entry.LearningCount(index), value);
    }
    HRESULT SetLearningCount(LONG index, LONG value) override {
        if (!InRange(index, 0, kUDEntryFormSlots - 1)) return E_FAIL;
        // Stores the number unchecked and leaves the flags alone. A caller that switches between
        // the two meanings must set the flags of this index as well.
        entry.SetLearningCount(index, value);
        return S_OK;
    }
    HRESULT GetLearningFlags(LONG index, LONG* value) override {
        if (!InRange(index, 0, kUDEntryFormSlots - 1)) return E_FAIL;
        return Out(static_cast<LONG>(entry.LearningFlags(index)), value);
    }
    HRESULT SetLearningFlags(LONG index, LONG value) override {
        if (!InRange(index, 0, kUDEntryFormSlots - 1)) return E_FAIL;
        entry.SetLearningFlags(index, static_cast<std::uint32_t>(value));
        return S_OK;
    }
    HRESULT GetTranslation(BSTR* text) override { return OutText(entry.Translation(), text); }
    HRESULT SetTranslation(BSTR text) override {
        entry.SetTranslation(InText(text));
        return S_OK;
    }
    HRESULT GetVerbSubtype(LONG* code) override { return Out(entry.VerbSubtype(), code); }
    HRESULT SetVerbSubtype(LONG code) override {
        if (!InRange(code, 0, 9)) return E_FAIL;
        entry.SetVerbSubtype(code);
        return S_OK;
    }
    HRESULT GetPrepositionSubtype(LONG* code) override { return Out(entry.PrepositionSubtype(), code); }
    HRESULT SetPrepositionSubtype(LONG code) override {
        if (!InRange(code, 0, 2)) return E_FAIL;
        entry.SetPrepositionSubtype(code);
        return S_OK;
    }
    HRESULT GetAdjectiveSubtype(LONG* code) override { return Out(entry.AdjectiveSubtype(), code); }
    HRESULT SetAdjectiveSubtype(LONG code) override {
        if (!InRange(code, 0, 2)) return E_FAIL;
        entry.SetAdjectiveSubtype(code);
        return S_OK;
    }
    // The extra texts and attributes hold nothing in this engine.
    HRESULT GetExtraText(BSTR* text) override { return OutText(u"", text); }
    // Reports success and drops the text, so reading it back still gives an empty string.
    HRESULT SetExtraText(BSTR) override { return S_OK; }
    HRESULT GetExtraText2(BSTR* text) override { return OutText(u"", text); }
    HRESULT SetExtraText2(BSTR) override { return S_OK; }
    HRESULT GetLeaderForm(BSTR* text) override {
        if (text == nullptr) return E_POINTER;
        // The head form is looked up on each call, so the text agrees with the index
        // GetLeaderFormIndex gives at that moment.
        return OutText(entry.SourceForm(entry.HeadFormIndex()), text);
    }
    HRESULT GetLeaderFormIndex(LONG* index) override { return Out(entry.HeadFormIndex(), index); }
    HRESULT GetTranslationPattern(BSTR* text) override {
        // The interface's translation pattern is the entry's inflected translation; IsSame and
        // UDEntryFromGroup depend on the same pairing.
        return OutText(entry.InflectedTranslation(), text);
    }
    HRESULT SetTranslationPattern(BSTR text) override {
        entry.SetInflectedTranslation(InText(text));
        return S_OK;
    }
    HRESULT GetPostposition(LONG index, BSTR* text) override {
        if (!InRange(index, 0, kUDEntryPostpositionSlots - 1)) return E_FAIL;
        return OutText(entry.Postposition(index), text);
    }
    HRESULT SetPostposition(LONG index, BSTR text) override {
        if (!InRange(index, 0, kUDEntryPostpositionSlots - 1)) return E_FAIL;
        entry.SetPostposition(index, InText(text));
        return S_OK;
    }
    HRESULT GetIndexedExtraText(LONG, BSTR* text) override { return OutText(u"", text); }
    HRESULT SetIndexedExtraText(LONG, BSTR) override { return S_OK; }
    // The interface's preferred part of speech is the entry's AlwaysUse value, 0 to 2, not one of
    // the codes 1 to 7 of SetPartOfSpeech.
    HRESULT GetPreferredPOS(LONG* code) override { return Out(static_cast<LONG>(entry.AlwaysUse()), code); }
    HRESULT SetPreferredPOS(LONG code) override {
        if (!InRange(code, 0, 2)) return E_FAIL;
        entry.SetAlwaysUse(static_cast<std::uint32_t>(code));
        return S_OK;
    }
    HRESULT GetSemanticSlot(LONG index, BSTR* text) override {
        if (!InRange(index, 0, kUDEntrySemanticSlots - 1)) return E_FAIL;
        return OutText(entry.Semantics(index), text);
    }
    HRESULT SetSemanticSlot(LONG index, BSTR text) override {
        if (!InRange(index, 0, kUDEntrySemanticSlots - 1)) return E_FAIL;
        entry.SetSemantics(index, InText(text));
        return S_OK;
    }
    HRESULT GetExtraAttribute(BSTR* text) override { return OutText(u"Unknown", text); }
    HRESULT SetExtraAttribute(BSTR) override { return S_OK; }
    HRESULT GetExtraAttribute2(BSTR* text) override { return OutText(u"Unknown", text); }
    HRESULT SetExtraAttribute2(BSTR) override { return S_OK; }

private:
    static HRESULT Out(LONG value, LONG* out) {
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
};

// Reads one value through a group accessor; a failure is thrown.
void Check(HRESULT hr) {
    // Only failure codes throw; S_FALSE is a success code and passes.
    if (FAILED(hr)) throw HResultError{hr};
}

LONG ReadLong(IUDEntryGroup* group, HRESULT (IUDEntryGroup::*get)(LONG*)) {
    LONG value = 0;
    Check((group->*get)(&value));
    return value;
}

LONG ReadLong(IUDEntryGroup* group, HRESULT (IUDEntryGroup::*get)(LONG, LONG*), LONG index) {
    LONG value = 0;
    Check((group->*get)(index, &value));
    return value;
}

std::u16string ReadText(IUDEntryGroup* group, HRESULT (IUDEntryGroup::*get)(BSTR*)) {
    BSTR raw = nullptr;
    // On failure this throws before there is a string to free. On success the getter has handed
    // over ownership, so the text is copied and the BSTR released.
    Check((group->*get)(&raw));
    std::u16string text(BstrView(raw));
    SysFreeString(raw);
    return text;
}

std::u16string ReadText(IUDEntryGroup* group, HRESULT (IUDEntryGroup::*get)(LONG, BSTR*), LONG index) {
    BSTR raw = nullptr;
    Check((group->*get)(index, &raw));
    std::u16string text(BstrView(raw));
    SysFreeString(raw);
    return text;
}

HRESULT COM_UDEntryGroup_EJ::IsSame(IUnknown* other) {
    if (other == nullptr) return S_FALSE;
    ComPtr<IUDEntryGroup> group;
    // A null object, or one that isn't an entry group, is simply different: the answer is S_FALSE,
    // not an error.
    if (FAILED(other->QueryInterface(IID_IUDEntryGroup, group.AsOutVoid())) || !group) return S_FALSE;
    try {
        IUDEntryGroup* g = group.Get();
        // The single numbers come first, then the texts and the indexed slots; the first
        // difference ends the comparison, so later getters may not be called at all.
        if (ReadLong(g, &IUDEntryGroup::GetPartOfSpeech) != entry.GrossPOS() ||
            ReadLong(g, &IUDEntryGroup::GetVerbSubtype) != entry.VerbSubtype() ||
            ReadLong(g, &IUDEntryGroup::GetPrepositionSubtype) != entry.PrepositionSubtype() ||
            ReadLong(g, &IUDEntryGroup::GetAdjectiveSubtype) != entry.AdjectiveSubtype() ||
            ReadLong(g, &IUDEntryGroup::GetPreferredPOS) != static_cast<LONG>(entry.AlwaysUse())) {
            return S_FALSE;
        }
        if (ReadText(g, &IUDEntryGroup::GetTranslation) != entry.Translation() ||
            ReadText(g, &IUDEntryGroup::GetTranslationPattern) != entry.InflectedTranslation()) {
            return S_FALSE;
        }
        for (int i = 0; i < kUDEntryPostpositionSlots; ++i) {
            if (ReadText(g, &IUDEntryGroup::GetPostposition, i) != entry.Postposition(i)) return S_FALSE;
        }
        for (int i = 0; i < kUDEntryFormSlots; ++i) {
            if (ReadText(g, &IUDEntryGroup::GetSourceForm, i) != entry.SourceForm(i)) return S_FALSE;
            // Learning is compared by its value, not by the raw count and flags. Without the
            // stored flag, counts of 100 and 250 both stop at 100 steps and so compare equal. Both
            // sides are narrowed to float, which hides differences too small for that type.
            const auto theirs = static_cast<float>(UDEntryLearningValue(
                ReadLong(g, &IUDEntryGroup::GetLearningCount, i),
                static_cast<std::uint32_t>(ReadLong(g, &IUDEntryGroup::GetLearningFlags, i))));
            const auto mine =
                static_cast<float>(UDEntryLearningValue(entry.LearningCount(i), entry.LearningFlags(i)));
            if (theirs != mine) return S_FALSE;
        }
        for (int i = 0; i < kUDEntrySemanticSlots; ++i) {
            if (ReadText(g, &IUDEntryGroup::GetSemanticSlot, i) != entry.Semantics(i)) return S_FALSE;
        }
        return S_OK;
    } catch (const HResultError& e) {
        // A getter of the other object failed, so its own code is returned rather than a verdict
        // on equality.
        return e.hr;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace

double UDEntryLearningValue(std::int32_t count, std::uint32_t flags) {
    if ((flags & kUDEntryLearningStored) != 0) {
        // Only the low 16 bits count, read as a signed number: 65535 becomes -1 before the
        // division by the scale.
        return static_cast<std::int16_t>(static_cast<std::uint32_t>(count) & 0xFFFF) /
               static_cast<double>(kUDEntryLearningCountScale);
    }
    double value = 0;
    // A negative count is treated as 0 and gives the value 0.
    const int steps = std::clamp<std::int32_t>(count, 0, kMaxLearningSteps);
    // Each step closes 0.25% of the gap to 1: one step gives 0.0025, two give 0.00499375, and the
    // maximum of 100 gives about 0.221. The value therefore rises ever more slowly.
    for (int i = 0; i < steps; ++i) value = std::min(1.0, value + (1 - value) * kLearningRate);
    return value;
}

IUDEntryGroup* NewUDEntryGroup(const UDEntryInOSS_EX& entry) {
    CComObject<COM_UDEntryGroup_EJ>* made = nullptr;
    // Null tells the caller that no object could be made; Clone reports it as E_OUTOFMEMORY.
    if (FAILED(CComObject<COM_UDEntryGroup_EJ>::CreateInstance(&made))) return nullptr;
    made->entry = entry;
    // CreateInstance hands out an object with a reference count of zero, so this adds the
    // reference that the caller takes over.
    made->AddRef();
    return made;
}

UDEntryInOSS_EX UDEntryFromGroup(IUDEntryGroup* group) {
    // Unlike the COM methods, this one throws: a null group or the first failing getter ends it
    // with HResultError, and no half-filled entry is returned.
    if (group == nullptr) throw HResultError{E_POINTER};
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(ReadLong(group, &IUDEntryGroup::GetPartOfSpeech));
    entry.SetVerbSubtype(ReadLong(group, &IUDEntryGroup::GetVerbSubtype));
    entry.SetPrepositionSubtype(ReadLong(group, &IUDEntryGroup::GetPrepositionSubtype));
    entry.SetAdjectiveSubtype(ReadLong(group, &IUDEntryGroup::GetAdjectiveSubtype));
    entry.SetAlwaysUse(static_cast<std::uint32_t>(ReadLong(group, &IUDEntryGroup::GetPreferredPOS)));
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        // Whichever form the group uses, the pair is first reduced to its learning value and then
        // written in the stored form.
        const double value = UDEntryLearningValue(
            ReadLong(group, &IUDEntryGroup::GetLearningCount, i),
            static_cast<std::uint32_t>(ReadLong(group, &IUDEntryGroup::GetLearningFlags, i)));
        // Rounds down to whole units of the scale, so a raw step count may lose a fraction of a
        // unit here.
        const auto fixed = static_cast<std::int16_t>(std::floor(value * kUDEntryLearningCountScale));
        entry.SetLearningCount(i, fixed);
        // Replaces the flags entirely; other bits the group had set are not carried over. With
        // this flag, UDEntryLearningValue divides the number by the scale instead of counting
        // steps.
        entry.SetLearningFlags(i, kUDEntryLearningStored);
        entry.SetSourceForm(i, ReadText(group, &IUDEntryGroup::GetSourceForm, i));
    }
    for (int i = 0; i < kUDEntrySemanticSlots; ++i) {
        entry.SetSemantics(i, ReadText(group, &IUDEntryGroup::GetSemanticSlot, i));
    }
    entry.SetTranslation(ReadText(group, &IUDEntryGroup::GetTranslation));
    entry.SetInflectedTranslation(ReadText(group, &IUDEntryGroup::GetTranslationPattern));
    for (int i = 0; i < kUDEntryPostpositionSlots; ++i) {
        entry.SetPostposition(i, ReadText(group, &IUDEntryGroup::GetPostposition, i));
    }
    return entry;
}

UDEntryProblemReport MapUDEntryProblem(int problem) {
    // Problems 1 to 3 become codes 101 to 103. From 4 on the offset is 101, so 4 becomes 105 and
    // 12 becomes 113; the gap at 104 is taken by problem 21 below.
    if (problem >= 1 && problem <= 3) return {3, 100 + problem, problem};
    if (problem >= 4 && problem <= 12) return {3, problem + 101, problem};
    // The same offset goes on, 13 giving 114 and 20 giving 121, but the last number is now 0.
    if (problem >= 13 && problem <= 20) return {3, problem + 101, 0};
    switch (problem) {
    case 21: return {3, 104, 0};
    case 22: return {3, 122, 0};
    case 23: return {3, 123, 0};
    case 24: return {2, 151, 0};
    case 25: return {2, 152, 0};
    case 26: return {3, 154, 0};
    case 27: return {3, 153, 0};
    // An unknown problem is still reported, under the catch-all code 9999.
    default: return {3, 9999, 0};
    }
}

UDEntryErrorReporter::UDEntryErrorReporter(IUnknown* errorInterface, IUnknown* entryObject) {
    if (errorInterface != nullptr) {
        // QueryInterface adds the reference that the destructor releases. An object without
        // ITranslationError leaves error_ null, and Report then does nothing.
        errorInterface->QueryInterface(IID_ITranslationError, reinterpret_cast<void**>(&error_));
    }
    if (entryObject != nullptr) {
        entry_ = entryObject;
        // Keeps the entry object alive for as long as the reporter may hand it out.
        entry_->AddRef();
    }
}

UDEntryErrorReporter::~UDEntryErrorReporter() {
    if (error_ != nullptr) error_->Release();
    if (entry_ != nullptr) entry_->Release();
}

void UDEntryErrorReporter::Report(int, int error, int, const char* text) {
    if (error_ == nullptr) return;
    // The problem number alone selects severity, code and field; the two unnamed arguments play no
    // part.
    const UDEntryProblemReport report = MapUDEntryProblem(error);
    Variant field(static_cast<LONG>(report.fieldCode));
    Variant inflection(std::u16string_view(u""));
    // The text is UTF-8 and is widened for the variant; null becomes an empty string.
    Variant detail(std::u16string_view(text != nullptr ? Utf8ToWide(text) : std::u16string()));
    Variant entry;
    if (entry_ != nullptr) {
        entry.vt = VT_UNKNOWN;
        entry.punkVal = entry_;
        // The variant gets a reference of its own, apart from the one the reporter holds until its
        // destructor. Without an entry object the variant is passed on as constructed.
        entry_->AddRef();
    }
    // The result is not looked at, so a failing log doesn't stop validation.
    error_->LogError(report.severity, report.errorCode, field, inflection, detail, entry, nullptr);
}

}  // namespace pennaro
