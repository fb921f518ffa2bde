/*
 * Presents a user dictionary file, reached through COM interfaces, as the engine's own entries,
 * iterators and learned weights. Engine entries are first traced back to their entry group, and
 * refused when they belong to another dictionary. Learned weights are kept in the entries
 * themselves as a count and flags per form, so changing one means changing stored entries through
 * ChangeUserDictionaryEntries. Browsing wraps the file's group iterators, and failed COM calls
 * surface as HResultError.
 */
#include "engine/ej/userdict/UserDictionaryInterfaces.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/ej/scoring/LearningTerm.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UserDictionaryIterators.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

// Bounds the replay of a plain use count: a count of 5000 costs 100 steps, not 5000.
constexpr int kLearningStepCap = 100;

// Success codes other than S_OK pass unnoticed, so a caller to whom S_FALSE matters must look at
// the result itself, as FindGroup does.
void Check(HRESULT hr) {
    if (FAILED(hr)) throw HResultError{hr};
}

}  // namespace

// A null entry, one with another kind of body and one owned by a different dictionary all throw
// the same exception. The reference points into the entry's body and is not a new hold on it.
EntryRep_EX_50UserDict& UserEntryOf(const Entry_EX& entry, const DictionaryRep_EX_50UserDict* dictionary) {
    auto* body = entry ? dynamic_cast<EntryRep_EX_50UserDict*>(entry.Body()) : nullptr;
    if (!body || body->Owner() != dictionary) throw NotAnEntryOfThisUserDictionary();
    return *body;
}

// The stored flag decides how the count is read. With it, the low 16 bits are a signed, scaled
// weight, so 0xFFFF means -1 divided by the scale. Without it, the count is a number of uses, and
// the weight is built by applying LearnedUseWeight that many times from 0; a negative count gives
// 0.
float UserEntryLearnedValue(std::int32_t count, std::uint32_t flags) {
    float value = 0;
    if ((flags & kUDEntryLearningStored) != 0) {
        value = static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint32_t>(count) & 0xFFFF)) /
                static_cast<float>(kUDEntryLearningCountScale);
    } else {
        for (int step = 0; step < std::clamp(count, 0, kLearningStepCap); ++step) value = LearnedUseWeight(value);
    }
    return std::clamp(value, -1.0f, 1.0f);
}

// Inverse of the flagged reading above. NaN becomes 0, because clamp would let it through and its
// conversion to an integer is undefined. Floor rounds towards minus infinity: a scaled 2.5 is
// stored as 2, but -2.5 as -3.
std::int16_t UserEntryLearningCount(float value) {
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::floor(clamped * static_cast<float>(kUDEntryLearningCountScale)));
}

// ------------------------------------------------------------ learning

UDStatisticsInterface::UDStatisticsInterface(DictionaryRep_EX_50UserDict* dictionary, UDFileInterfaces files)
    : dictionary_(dictionary), files_(std::move(files)) {}

// The form index comes from the part of speech and the group from the paraphrase, so both must
// belong to one entry. They may be held by separate body objects, hence IsSameEntry when the
// addresses differ.
UDStatisticsInterface::Form UDStatisticsInterface::FormOf(const FinePOS_EX& finePOS,
                                                          const Paraphrase_EX& paraphrase) const {
    EntryRep_EX_50UserDict& form = UserEntryOf(finePOS.GetEntry(), dictionary_);
    EntryRep_EX_50UserDict& owner = UserEntryOf(paraphrase.GetEntry(), dictionary_);
    if (&form != &owner && !form.IsSameEntry(&owner)) throw NotAnEntryOfThisUserDictionary();
    return Form{owner.Group(), form.FormIndex()};
}

// An entry with nothing learned yields 0 and still returns true; problems are reported by
// exception only. A null value pointer skips the result but not the checks.
bool UDStatisticsInterface::GetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                                       float* value) {
    std::lock_guard lock(lock_);
    const Form form = FormOf(finePOS, paraphrase);
    LONG count = 0, flags = 0;
    Check(form.group->GetLearningCount(form.index, &count));
    Check(form.group->GetLearningFlags(form.index, &flags));
    if (value) *value = UserEntryLearnedValue(count, static_cast<std::uint32_t>(flags));
    return true;
}

// Leaves an explicit weight of 0 with the stored flag set, whereas ClearAll resets the flags too.
// SetLearned takes the lock.
void UDStatisticsInterface::Forget(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) {
    SetLearned(finePOS, paraphrase, 0.0f);
}

void UDStatisticsInterface::SetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                                       float value) {
    std::lock_guard lock(lock_);
    const Form form = FormOf(finePOS, paraphrase);
    const std::int16_t count = UserEntryLearningCount(value);
    Check(ChangeUserDictionaryEntries(files_.objectUnknown.Get(), {form.group}, [&](UDEntryInOSS_EX& entry) {
        entry.SetLearningCount(form.index, count);
        // The flag must go in with the count, or the scaled number would later be replayed as a
        // number of uses. The OR keeps the form's other flag bits.
        entry.SetLearningFlags(form.index, entry.LearningFlags(form.index) | kUDEntryLearningStored);
    }));
}

void UDStatisticsInterface::ClearAll() {
    std::lock_guard lock(lock_);
    if (!files_.fileInterface) throw HResultError{E_NOINTERFACE};
    // Every group is collected before the first is replaced: a replacement
    // moves the file's iterators, so walking and replacing at once would
    // pass over entries.
    ComPtr<IUDEntryBidirectionalIterator> all;
    Check(files_.fileInterface->GetAllEntries(&all));
    std::vector<ComPtr<IUDEntryGroup>> learned;
    for (;;) {
        LONG atEnd = 1;
        Check(all->AtEnd(&atEnd));
        if (atEnd) break;
        ComPtr<IUDEntryGroup> group;
        Check(all->Current(&group));
        bool any = false;
        // One non-zero slot is enough to select the group; groups with nothing learned are left
        // out of the change.
        for (int form = 0; form < kUDEntryFormSlots && !any; ++form) {
            LONG count = 0, flags = 0;
            Check(group->GetLearningCount(form, &count));
            Check(group->GetLearningFlags(form, &flags));
            any = count != 0 || flags != 0;
        }
        if (any) learned.push_back(std::move(group));
        Check(all->Next());
    }
    if (learned.empty()) return;
    // These are borrowed pointers; the references in learned keep the groups alive during the
    // change.
    std::vector<IUDEntryGroup*> groups;
    for (const auto& group : learned) groups.push_back(group.Get());
    Check(ChangeUserDictionaryEntries(files_.objectUnknown.Get(), groups, [](UDEntryInOSS_EX& entry) {
        for (int form = 0; form < kUDEntryFormSlots; ++form) {
            entry.SetLearningFlags(form, 0);
            entry.SetLearningCount(form, 0);
        }
    }));
}

// Does nothing without a file object, where the other calls throw. The null name asks IPersistFile
// to save to the object's current file.
void UDStatisticsInterface::SaveFile() {
    if (!files_.objectUnknown) return;
    ComPtr<IPersistFile> persist;
    Check(files_.objectUnknown->QueryInterface(IID_IPersistFile, persist.AsOutVoid()));
    Check(persist->Save(nullptr, TRUE));
}

// ------------------------------------------------------------ browsing

IUDEntryGroup* Dict_EX50_UDBrowsingAndEditingInterface::GetUserEntry(const Paraphrase_EX& paraphrase) {
    EntryRep_EX_50UserDict& entry = UserEntryOf(paraphrase.GetEntry(), dictionary_);
    IUDEntryGroup* group = entry.Group();
    group->AddRef();
    return group;
}

IDispatch* Dict_EX50_UDBrowsingAndEditingInterface::GetFileObject() {
    if (!file_) throw HResultError{E_NOINTERFACE};
    file_->AddRef();
    return file_.Get();
}

// ------------------------------------------------------------ in order

ComPtr<IUDEntryBidirectionalIterator> Dict_UD50_InOrderDictionaryIteratorInterface::InOrder() const {
    if (!files_.fileInterface) throw HResultError{E_NOINTERFACE};
    ComPtr<IUDEntryBidirectionalIterator> groups;
    Check(files_.fileInterface->GetInOrderIterator(&groups));
    return groups;
}

BidirectionalIterator<Entry_EX> Dict_UD50_InOrderDictionaryIteratorInterface::BeginGroups() {
    return MakeGroupLeaderIterator(dictionary_, InOrder());
}

// Positions count from 0, so moving to the count lands just past the last group: with 3 groups,
// position 3.
BidirectionalIterator<Entry_EX> Dict_UD50_InOrderDictionaryIteratorInterface::EndGroups() {
    ComPtr<IUDEntryBidirectionalIterator> groups = InOrder();
    LONG count = 0;
    Check(groups->Count(&count));
    Check(groups->MoveTo(count));
    return MakeGroupLeaderIterator(dictionary_, std::move(groups));
}

long Dict_UD50_InOrderDictionaryIteratorInterface::GroupCount() {
    LONG count = 0;
    Check(InOrder()->Count(&count));
    return count;
}

BidirectionalIterator<Entry_EX> Dict_UD50_InOrderDictionaryIteratorInterface::GroupAt(long index) {
    ComPtr<IUDEntryBidirectionalIterator> groups = InOrder();
    Check(groups->MoveTo(static_cast<LONG>(index)));
    return MakeGroupLeaderIterator(dictionary_, std::move(groups));
}

long Dict_UD50_InOrderDictionaryIteratorInterface::IndexOfGroup(const BidirectionalIterator<Entry_EX>& iterator) {
    return GroupLeaderPosition(iterator);
}

// Starts at the first group not below the headword and walks on while headwords match without
// ASCII case, since several entries can share one. Searching for "run" may pass "Run" and gives up
// at "runner". The result is EndGroups when no group is the same entry, which includes a null
// entry.
BidirectionalIterator<Entry_EX> Dict_UD50_InOrderDictionaryIteratorInterface::FindGroup(const Entry_EX& entry) {
    if (!files_.fileInterface) throw HResultError{E_NOINTERFACE};
    const std::string headword = entry ? entry.GetHeadword() : std::string();
    const Bstr text(std::u16string_view(ConvertNarrowToWideAnsi(headword)));
    ComPtr<IUDEntryBidirectionalIterator> groups;
    Check(files_.fileInterface->FindInOrder(text.Get(), &groups));
    for (;;) {
        ComPtr<IUDEntryGroup> group;
        const HRESULT hr = groups->Current(&group);
        // Running off the end is an ordinary miss here, so it is tested before Check, which would
        // throw on DISP_E_BADINDEX and let S_FALSE through with no group.
        if (hr == DISP_E_BADINDEX || (SUCCEEDED(hr) && hr != S_OK)) return EndGroups();
        Check(hr);
        LONG leader = 0;
        Check(group->GetLeaderFormIndex(&leader));
        const std::optional<Entry_EX> candidate = MakeUserEntry(dictionary_, group.Get(), leader);
        if (candidate && entry && entry.IsSameEntry(*candidate))
            return MakeGroupLeaderIterator(dictionary_, std::move(groups));
        const std::string candidateHeadword = candidate ? candidate->GetHeadword() : std::string();
        if (!EqualsIgnoringAsciiCase(candidateHeadword, headword)) return EndGroups();
        Check(groups->Next());
    }
}

// ------------------------------------------------------------ information

LONG Dictionary_EX_UD_MiscDictInfoIface::Ask(HRESULT (IUDFile::*what)(LONG*)) {
    if (!files_.fileInterface) throw HResultError{E_NOINTERFACE};
    LONG value = 0;
    Check((files_.fileInterface.Get()->*what)(&value));
    return value;
}

unsigned Dictionary_EX_UD_MiscDictInfoIface::NumberOfEntries() {
    return static_cast<unsigned>(Ask(&IUDFile::EntryCount));
}
unsigned Dictionary_EX_UD_MiscDictInfoIface::FileSize() { return static_cast<unsigned>(Ask(&IUDFile::FileSize)); }
bool Dictionary_EX_UD_MiscDictInfoIface::Modifiable() { return Ask(&IUDFile::IsWritable) != 0; }

// ------------------------------------------------------------ switch

bool IsUserDictionary(const Dictionary_EX& dictionary) {
    return dictionary && dynamic_cast<DictionaryRep_EX_50UserDict*>(dictionary.Body()) != nullptr;
}

// A pointer dynamic_cast gives null rather than throwing, so bad_cast is raised by hand for a
// dictionary of another kind. IsUserDictionary answers that question without an exception.
void EnableUserDictionaryLearning(const Dictionary_EX& dictionary, bool on) {
    auto* body = dynamic_cast<DictionaryRep_EX_50UserDict*>(dictionary.Body());
    if (!body) throw std::bad_cast();
    body->EnableLearning(on);
}

}  // namespace pennaro
