#include "engine/ej/compiled/CompiledEntry.h"

#include <cstring>

#include "engine/ej/compiled/CompiledIterators.h"
#include "engine/ej/japanese/TranslationForms.h"

namespace pennaro {
namespace {

void CopyField(char (&field)[FeatureStrings::kFieldSize], std::string_view text) {
    const std::size_t length = std::min<std::size_t>(text.size(), FeatureStrings::kMaxLength);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

FeatureStrings ReadCompiledFeatureStrings(const CompiledView& view, const CompiledLayout& layout,
                                          std::uint32_t block) {
    FeatureStrings strings;
    if (layout.version == CompiledFormatVersion::k50 && view.Holds(block, 1) &&
        view.U8(block) == 0xFF) {
        std::size_t at = std::size_t{block} + 1;
        for (int i = 0; i < FeatureStrings::kFieldCount; ++i) {
            const char* text = view.Text(at);
            CopyField(strings.fields[i], text);
            at += std::strlen(text) + 1;
        }
        return strings;
    }
    std::size_t field = 25;
    if (layout.version == CompiledFormatVersion::k40 && view.Field(block + 50, 4) != "____")
        field = 49;
    for (int i = 0; i < FeatureStrings::kFieldCount; ++i)
        CopyField(strings.fields[i], view.Field(block + field * i, field));
    return strings;
}

SemanticSlots ReadCompiledSemanticSlots(const CompiledView& view, std::uint32_t block) {
    SemanticSlots slots{};
    for (int s = 0; s < 3; ++s) {
        const std::size_t at = std::size_t{block} + 46 * s;
        SemanticSlot& slot = slots[s];
        slot.flags = view.U8(at) & 7;
        for (int i = 0; i < kSemanticSlotAtomCount; ++i) {
            const std::uint16_t atom = view.U16(at + 2 + 2 * i);
            if (atom == 0) break;
            slot.atoms[i] = static_cast<std::int16_t>(atom);
        }
        for (int i = 0; i < kSemanticSlotNameCount; ++i) {
            std::string_view name = view.Field(at + 22 + 12 * i, kSemanticSlotNameSize - 1);
            if (name.empty()) break;
            std::memcpy(slot.names[i], name.data(), name.size());
        }
    }
    return slots;
}

int CompiledEntryRep::GetHeadwordLength() { return static_cast<int>(std::strlen(GetHeadword())); }

void CompiledEntryRep::CopyHeadword(char* buffer, unsigned size) {
    std::strncpy(buffer, GetHeadword(), size);
}

const char* CompiledEntryRep::GetHeadword() { return View().Text(View().Offset(record_)); }

bool CompiledEntryRep::IsSameEntry(const EntryRep_LangPair_<Entry_EX>* other) {
    auto* same = dynamic_cast<const CompiledEntryRep*>(other);
    return same && same->dictionary_.Body() == dictionary_.Body() && same->record_ == record_;
}

ForwardIterator<FinePOS_EX> CompiledEntryRep::GetFinePOSes() {
    const std::uint32_t word0 = View().U32(record_), word1 = View().U32(record_ + 4);
    const std::uint64_t array = word1 & kCompiledOffsetMask;
    const std::uint64_t count = Layout().FinePOSCount(word0, word1);
    return ForwardIterator<FinePOS_EX>(
        new CompiledArrayIteratorRep<FinePOS_EX>(Entry_EX(this), View(), array, array + 4 * count));
}

std::uint32_t CompiledEntryRep::LeaderOf(FP fp) const {
    if (Word(fp, 2) & Layout().memberFlag) return Word(fp, 4) & kCompiledOffsetMask;
    return fp;
}

FinePOS_EX CompiledEntryRep::GetCFLeader(FP fp) {
    const std::uint32_t leader = LeaderOf(fp);
    return FinePOS_EX(Dictionary().MakeEntry(View().Offset(leader)), leader);
}

ForwardIterator<FinePOS_EX> CompiledEntryRep::GetCFGroup(FP fp) {
    return ForwardIterator<FinePOS_EX>(new CompiledCFIteratorRep(dictionary_, LeaderOf(fp)));
}

int CompiledEntryRep::GetPOS(FP fp) { return static_cast<int>(Word(fp, 3) & 0x7FFF); }
bool CompiledEntryRep::GetMarkA0(FP fp) { return (Word(fp, 0) & kFinePOSMarkA0) != 0; }
bool CompiledEntryRep::GetMarkA1(FP fp) { return (Word(fp, 0) & kFinePOSMarkA1) != 0; }
int CompiledEntryRep::GetVariantCode(FP fp) { return static_cast<int>((Word(fp, 0) >> 25) & 7); }
bool CompiledEntryRep::GetMarkB0(FP fp) { return (Word(fp, 0) & kFinePOSMarkB0) != 0; }
bool CompiledEntryRep::GetMarkB1(FP fp) { return (Word(fp, 0) & kFinePOSMarkB1) != 0; }
bool CompiledEntryRep::GetCannotBeginSent(FP fp) { return (Word(fp, 2) & kFinePOSCannotBegin) != 0; }
bool CompiledEntryRep::GetCannotEndSent(FP fp) { return (Word(fp, 2) & kFinePOSCannotEnd) != 0; }

bool CompiledEntryRep::GetCannotBeginAndEndSent(FP fp) {
    return (Word(fp, 2) & Layout().cannotBeginAndEndFlag) != 0;
}

std::int16_t CompiledEntryRep::GetFinePOSWeight(FP fp) {
    return static_cast<std::int16_t>(Word(fp, 1) & 0xFFFF);
}

FeatureStrings CompiledEntryRep::GetFeatureStrings(FP fp) {
    return ReadCompiledFeatureStrings(View(), Layout(), Word(fp, 2) & kCompiledOffsetMask);
}

const FeatureStrings* CompiledEntryRep::GetFeatureStringsData(FP fp) {
    auto& copy = featureCopies_[fp];
    if (!copy) copy = std::make_unique<FeatureStrings>(GetFeatureStrings(fp));
    return copy.get();
}

int CompiledEntryRep::GetDomainCountsSize(FP fp) {
    const std::uint32_t leader = LeaderOf(fp);
    if (!(Word(leader, 2) & Layout().countsFlag)) return 0;
    return View().U8(Word(leader, 5) & kCompiledOffsetMask);
}

std::vector<DomainCount> CompiledEntryRep::GetDomainCounts(FP fp) {
    std::vector<DomainCount> counts;
    const std::uint32_t leader = LeaderOf(fp);
    if (!(Word(leader, 2) & Layout().countsFlag)) return counts;
    const std::size_t list = Word(leader, 5) & kCompiledOffsetMask;
    const int n = View().U8(list);
    for (int i = 0; i < n; ++i) {
        const std::size_t item = list + 1 + 6 * std::size_t(i);
        counts.push_back({static_cast<std::int32_t>(View().U32(item)),
                          static_cast<std::int16_t>(View().U16(item + 4))});
    }
    return counts;
}

ForwardIterator<Paraphrase_EX> CompiledEntryRep::GetParaphrases(FP fp) {
    const std::uint32_t leader = LeaderOf(fp);
    const std::uint64_t count = (Word(leader, 3) >> 15) & 63;
    const std::uint64_t array = Word(leader, 4) & kCompiledOffsetMask;
    return ForwardIterator<Paraphrase_EX>(new CompiledArrayIteratorRep<Paraphrase_EX>(
        Entry_EX(this), View(), array, count ? array + 4 * count : array));
}

// The paraphrases of a group member are its leader's, which may belong to
// another entry: the fine part of speech handed out is on the entry that
// owns the record, so that it names the same fine part of speech as the
// leader reached any other way.
FinePOS_EX CompiledEntryRep::GetParaphraseFinePOS(PP pp) {
    const std::uint32_t owner = Word(pp, 1) & kCompiledOffsetMask;
    const std::uint32_t entry = View().Offset(owner);
    if (entry == record_) return FinePOS_EX(Entry_EX(this), owner);
    return FinePOS_EX(Dictionary().MakeEntry(entry), owner);
}

std::string CompiledEntryRep::GetListedTargetText(PP pp) {
    return BuildListedTargetText(GetTargetText(pp), GetTargetPOS(pp),
                                 GetPOS(Word(pp, 1) & kCompiledOffsetMask));
}

std::string CompiledEntryRep::GetTargetText(PP pp) {
    return View().Text(Word(pp, 2) & kCompiledOffsetMask);
}

int CompiledEntryRep::GetTargetPOS(PP pp) { return static_cast<int>((Word(pp, 3) >> 16) & 0x1FF); }
std::int16_t CompiledEntryRep::GetParaphraseWeight(PP pp) {
    return static_cast<std::int16_t>(Word(pp, 3) & 0xFFFF);
}
std::int32_t CompiledEntryRep::GetParaphraseSerial(PP pp) {
    return static_cast<std::int32_t>(Word(pp, 0));
}
int CompiledEntryRep::GetParaphraseCode3(PP pp) { return static_cast<int>((Word(pp, 3) >> 25) & 3); }
bool CompiledEntryRep::GetParaphraseMark(PP pp) { return (Word(pp, 3) & (1u << 27)) != 0; }

std::uint32_t CompiledEntryRep::ParaphraseItem(PP pp, std::uint32_t flag) const {
    const std::uint32_t flags = Word(pp, 2);
    if (!(flags & flag)) return 0;
    int word = 4;
    for (std::uint32_t before : {kParaphraseHasSlots, kParaphraseHasNote}) {
        if (before == flag) break;
        if (flags & before) ++word;
    }
    return Word(pp, word) & kCompiledOffsetMask;
}

SemanticSlots CompiledEntryRep::GetSemanticSlots(PP pp) {
    const std::uint32_t block = ParaphraseItem(pp, kParaphraseHasSlots);
    if (block == 0) return SemanticSlots{};
    return ReadCompiledSemanticSlots(View(), block);
}

const SemanticSlots* CompiledEntryRep::GetSemanticSlotsData(PP pp) {
    static const SemanticSlots kEmpty{};
    if (ParaphraseItem(pp, kParaphraseHasSlots) == 0) return &kEmpty;
    auto& copy = slotCopies_[pp];
    if (!copy) copy = std::make_unique<SemanticSlots>(GetSemanticSlots(pp));
    return copy.get();
}

DomainSet CompiledEntryRep::GetParaphraseDomains(PP pp) {
    DomainSet domains;
    const std::uint32_t set = ParaphraseItem(pp, kParaphraseHasDomains);
    if (set == 0 || !View().Holds(set, Layout().domainSetSize)) return domains;
    const auto words = ReadCompiledDomainSet(View().Data() + set, Layout());
    for (int i = 0; i < 3; ++i) domains.words[i] = words[i];
    return domains;
}

std::string CompiledEntryRep::GetParaphraseNote(PP pp) {
    const std::uint32_t note = ParaphraseItem(pp, kParaphraseHasNote);
    return note == 0 ? std::string() : std::string(View().Text(note));
}

}  // namespace pennaro
