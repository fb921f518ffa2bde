/*
 * Holds one in-memory entry: its headword, its fine parts of speech and their paraphrases. Each
 * record is owned by a table slot whose index is its id, and is also linked into a list, newest
 * first. Fine parts of speech, even of different entries, can form a CF group under one leader,
 * from which domain counts and paraphrases are read and on which alone they can be set. Callers
 * pass ids, which FinePOSRecordOf and ParaphraseRecordOf turn into records or refuse by throwing.
 * Setters that store something call Changed() before that check.
 */
#include "engine/ej/lexicon/TemporaryEntry.h"

#include <cstring>
#include <stdexcept>

#include "engine/ej/japanese/TranslationForms.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lexicon/TemporaryIterators.h"
#include "engine/ej/lexicon/TemporaryLearning.h"

namespace pennaro {
namespace {

// The variant code is a signed four-bit number, so values from -8 to 7 come back as they were set.
constexpr int kVariantCodeBits = 4;
// The codes word of a paraphrase packs two fields: the target part of speech in the lowest bits
// and Code3 in the bits directly above. Each setter must leave the other's bits alone.
constexpr std::uint32_t kTargetPOSMask = (1u << ParaphraseRecord::kTargetPOSBits) - 1;
constexpr std::uint32_t kCode3Mask = ((1u << ParaphraseRecord::kCode3Bits) - 1)
                                     << ParaphraseRecord::kTargetPOSBits;

// Null when the dictionary is gone or nobody has asked for its learning interface yet. In both
// cases there are no learned values to forget, and a deletion does not create the interface.
TempDict_EX_DictionaryLearningInterface* LearningOf(const TemporaryDictionaryLink& link) {
    return link.dictionary ? link.dictionary->LearningIfMade() : nullptr;
}

}  // namespace

// The headword is cut at its first zero byte, so GetHeadwordLength() and the C string from
// GetHeadword() agree.
EntryRep_EX_Temporary::EntryRep_EX_Temporary(std::shared_ptr<TemporaryDictionaryLink> link,
                                             std::string_view headword)
    : link_(std::move(link)), headword_(headword.substr(0, headword.find('\0'))) {}

EntryRep_EX_Temporary::~EntryRep_EX_Temporary() {
    // Members of these groups may lie in entries that live on: they must not
    // keep pointing at records that die with this body.
    LeaveCFGroups();
}

// Takes each fine part of speech of this entry out of its group. DeleteEntry calls it and the
// destructor calls it again, so TakeOutOfCFGroup has to accept a record that already stands alone.
void EntryRep_EX_Temporary::LeaveCFGroups() {
    for (FinePOSRecord* record = finePOSes_; record; record = record->nextInEntry) {
        TakeOutOfCFGroup(*record);
    }
}

// Deleting empties a slot but does not remove it, so ids of other records stay right and an old id
// is not given out again. After ids 0, 1 and 2 are added and 1 is deleted, the next is 3, and 1
// throws here.
FinePOSRecord& EntryRep_EX_Temporary::FinePOSRecordOf(FinePOSId fp) const {
    if (fp >= finePOSTable_.size() || !finePOSTable_[fp]) {
        throw NoSuchDictionaryRecord("no such fine part of speech in the entry");
    }
    return *finePOSTable_[fp];
}

ParaphraseRecord& EntryRep_EX_Temporary::ParaphraseRecordOf(ParaphraseId pp) const {
    if (pp >= paraphraseTable_.size() || !paraphraseTable_[pp]) {
        throw NoSuchDictionaryRecord("no such paraphrase in the entry");
    }
    return *paraphraseTable_[pp];
}

// The gate for changes to data a CF group shares: a member that is not the leader throws
// CannotSetThatOnCF.
FinePOSRecord& EntryRep_EX_Temporary::LeaderRecordOf(FP fp) const {
    FinePOSRecord& record = FinePOSRecordOf(fp);
    if (!record.IsLeader()) throw CannotSetThatOnCF();
    return record;
}

// The link's pointer is null once the dictionary has been destroyed, and the handle is then made
// from null.
Dictionary_EX EntryRep_EX_Temporary::GetDictionary() {
    return Dictionary_EX(link_->dictionary);
}

int EntryRep_EX_Temporary::GetHeadwordLength() { return static_cast<int>(headword_.size()); }

// Pass a size of at least GetHeadwordLength() + 1 to get a terminated copy; strncpy fills the rest
// of a larger buffer with zeros.
void EntryRep_EX_Temporary::CopyHeadword(char* buffer, unsigned size) {
    std::strncpy(buffer, headword_.c_str(), size);
}

const char* EntryRep_EX_Temporary::GetHeadword() { return headword_.c_str(); }

// Identity of the body: two entries with one headword are different entries.
bool EntryRep_EX_Temporary::IsSameEntry(const EntryRep_LangPair_* other) { return other == this; }

ForwardIterator<FinePOS_EX> EntryRep_EX_Temporary::GetFinePOSes() {
    return ForwardIterator<FinePOS_EX>(
        new FinePOSesInEntryIteratorRep_EX_Temporary(Entry_EX(this), finePOSes_));
}

// Appends the record to the table and puts it at the head of the list. The table holds pointers to
// records, so its growth does not move them and the links between records stay valid.
FinePOS_EX EntryRep_EX_Temporary::AddFinePOS() {
    Changed();
    const auto id = static_cast<FinePOSId>(finePOSTable_.size());
    auto record = std::make_unique<FinePOSRecord>();
    record->entry = this;
    record->id = id;
    record->nextInEntry = finePOSes_;
    finePOSTable_.push_back(std::move(record));
    // Linked only after push_back has succeeded, so a failed allocation leaves the list as it was.
    finePOSes_ = finePOSTable_.back().get();
    return FinePOS_EX(Entry_EX(this), id);
}

// Does nothing for a fine part of speech of another entry or one already deleted. The order
// matters: learned values are forgotten while the records can still be read, then the record
// leaves its group and the entry's list, and only then is the memory freed.
void EntryRep_EX_Temporary::DeleteFinePOS(const FinePOS_EX& finePOS) {
    Changed();
    if (finePOS.GetEntry().Body() != this) return;
    const FinePOSId fp = finePOS.GetId();
    if (fp >= finePOSTable_.size() || !finePOSTable_[fp]) return;
    FinePOSRecord& record = *finePOSTable_[fp];

    // Learned values go with the fine part of speech, and with its
    // paraphrases, which die with it whoever they were learned for.
    if (auto* learning = LearningOf(*link_)) {
        learning->ForgetFinePOS(this, fp);
        for (ParaphraseRecord* p = record.paraphrases; p; p = p->next) {
            learning->ForgetParaphrase(this, p->id);
        }
    }
    TakeOutOfCFGroup(record);

    // Walks the link pointers, so the head of the list needs no special case. The loop has no end
    // test: it relies on each live record in the table being on this list.
    FinePOSRecord** link = &finePOSes_;
    while (*link != &record) link = &(*link)->nextInEntry;
    *link = record.nextInEntry;

    // next is read first because FreeParaphrase destroys the record that holds it.
    for (ParaphraseRecord* p = record.paraphrases; p;) {
        ParaphraseRecord* next = p->next;
        FreeParaphrase(*p);
        p = next;
    }
    finePOSTable_[fp].reset();
}

// Only empties the slot. The caller must already have unlinked the paraphrase, or be dropping the
// whole list.
void EntryRep_EX_Temporary::FreeParaphrase(ParaphraseRecord& paraphrase) {
    paraphraseTable_[paraphrase.id].reset();
}

// The leader may belong to another entry, so the handle is made from the leader's entry and id,
// not from this one.
FinePOS_EX EntryRep_EX_Temporary::GetCFLeader(FP fp) {
    FinePOSRecord* leader = FinePOSRecordOf(fp).leader;
    return FinePOS_EX(Entry_EX(leader->entry), leader->id);
}

// Moves a fine part of speech into the group of the given leader, which may lie in another
// in-memory entry. If A leads B and C, naming C as leader of B takes B out, then C, and links B
// under C; A is left without them. Naming a record as its own leader just takes it out of its
// group.
void EntryRep_EX_Temporary::SetCFLeader(FP fp, const FinePOS_EX& leader) {
    Changed();
    FinePOSRecord& record = FinePOSRecordOf(fp);
    auto* leaderEntry = dynamic_cast<EntryRep_EX_Temporary*>(leader.GetEntry().Body());
    if (!leaderEntry) {
        throw std::invalid_argument("a CF leader must be a fine part of speech of an in-memory entry");
    }
    FinePOSRecord& leaderRecord = leaderEntry->FinePOSRecordOf(leader.GetId());
    if (record.leader == &leaderRecord) return;
    TakeOutOfCFGroup(record);
    // Making a member its own leader ends here: linking it after itself would
    // close the group into a ring.
    if (&record == &leaderRecord) return;
    // Asked only after record has left its old group, since that may have been the group of
    // leaderRecord too. A leader must not itself be a member under another one.
    if (!leaderRecord.IsLeader()) TakeOutOfCFGroup(leaderRecord);
    LinkIntoCFGroup(record, leaderRecord);
}

// Starts from the leader whichever member is asked, so all members give the same group.
ForwardIterator<FinePOS_EX> EntryRep_EX_Temporary::GetCFGroup(FP fp) {
    return ForwardIterator<FinePOS_EX>(new CFIteratorRep_EX_Temporary(FinePOSRecordOf(fp).leader));
}

// This code, the marks, the sentence flags, the weight and the feature strings belong to the
// record itself, so members of one group may differ in them.
int EntryRep_EX_Temporary::GetPOS(FP fp) { return FinePOSRecordOf(fp).pos; }
// Kept in 16 bits: a code outside -32768 to 32767 wraps, so 65536 is stored as 0.
void EntryRep_EX_Temporary::SetPOS(FP fp, int code) {
    Changed();
    FinePOSRecordOf(fp).pos = static_cast<std::int16_t>(code);
}
bool EntryRep_EX_Temporary::GetMarkA0(FP fp) { return FinePOSRecordOf(fp).markA0; }
void EntryRep_EX_Temporary::SetMarkA0(FP fp, bool on) { Changed(); FinePOSRecordOf(fp).markA0 = on; }
bool EntryRep_EX_Temporary::GetMarkA1(FP fp) { return FinePOSRecordOf(fp).markA1; }
void EntryRep_EX_Temporary::SetMarkA1(FP fp, bool on) { Changed(); FinePOSRecordOf(fp).markA1 = on; }
// The stored bits are unsigned; SignExtend takes bit 3 as the sign, so 15 is read as -1.
int EntryRep_EX_Temporary::GetVariantCode(FP fp) {
    return SignExtend(FinePOSRecordOf(fp).variantCode, kVariantCodeBits);
}
void EntryRep_EX_Temporary::SetVariantCode(FP fp, int code) {
    Changed();
    // Going through unsigned gives negative codes defined bits: -1 is stored as 15, while 17 loses
    // its high bit and is stored as 1.
    FinePOSRecordOf(fp).variantCode =
        static_cast<std::uint8_t>(static_cast<unsigned>(code) & ((1u << kVariantCodeBits) - 1));
}
bool EntryRep_EX_Temporary::GetParaphraseMark(PP pp) { return ParaphraseRecordOf(pp).mark; }
bool EntryRep_EX_Temporary::GetMarkB0(FP fp) { return FinePOSRecordOf(fp).markB0; }
void EntryRep_EX_Temporary::SetParaphraseMark(PP pp, bool on) { Changed(); ParaphraseRecordOf(pp).mark = on; }
void EntryRep_EX_Temporary::SetMarkB0(FP fp, bool on) { Changed(); FinePOSRecordOf(fp).markB0 = on; }
bool EntryRep_EX_Temporary::GetMarkB1(FP fp) { return FinePOSRecordOf(fp).markB1; }
void EntryRep_EX_Temporary::SetMarkB1(FP fp, bool on) { Changed(); FinePOSRecordOf(fp).markB1 = on; }
bool EntryRep_EX_Temporary::GetCannotBeginSent(FP fp) {
    return FinePOSRecordOf(fp).cannotBeginSent;
}
void EntryRep_EX_Temporary::SetCannotBeginSent(FP fp, bool on) {
    Changed();
    FinePOSRecordOf(fp).cannotBeginSent = on;
}
bool EntryRep_EX_Temporary::GetCannotEndSent(FP fp) { return FinePOSRecordOf(fp).cannotEndSent; }
void EntryRep_EX_Temporary::SetCannotEndSent(FP fp, bool on) {
    Changed();
    FinePOSRecordOf(fp).cannotEndSent = on;
}
// A flag of its own, not worked out from the other two: setting those leaves it unchanged.
bool EntryRep_EX_Temporary::GetCannotBeginAndEndSent(FP fp) {
    return FinePOSRecordOf(fp).cannotBeginAndEndSent;
}
void EntryRep_EX_Temporary::SetCannotBeginAndEndSent(FP fp, bool on) {
    Changed();
    FinePOSRecordOf(fp).cannotBeginAndEndSent = on;
}
std::int16_t EntryRep_EX_Temporary::GetParaphraseWeight(PP pp) {
    return ParaphraseRecordOf(pp).weight;
}
std::int16_t EntryRep_EX_Temporary::GetFinePOSWeight(FP fp) { return FinePOSRecordOf(fp).weight; }
// Wraps to 16 bits like the part-of-speech code: 40000 is stored as -25536.
void EntryRep_EX_Temporary::SetParaphraseWeight(PP pp, int weight) {
    Changed();
    ParaphraseRecordOf(pp).weight = static_cast<std::int16_t>(weight);
}
void EntryRep_EX_Temporary::SetFinePOSWeight(FP fp, int weight) {
    Changed();
    FinePOSRecordOf(fp).weight = static_cast<std::int16_t>(weight);
}

FeatureStrings EntryRep_EX_Temporary::GetFeatureStrings(FP fp) {
    return FinePOSRecordOf(fp).featureStrings;
}

void EntryRep_EX_Temporary::SetFeatureStrings(FP fp, const FeatureStrings& strings) {
    Changed();
    FeatureStrings& stored = FinePOSRecordOf(fp).featureStrings;
    // The caller's fields need not be terminated: read at most 100 bytes.
    FeatureStrings copy;
    for (int i = 0; i < FeatureStrings::kFieldCount; ++i) {
        CopyFeatureString(copy.fields[i], strings.fields[i]);
    }
    // Assigned only when all three fields are copied, so the argument may be the stored strings
    // themselves, as GetFeatureStringsData hands them out.
    stored = copy;
}

// Points into the record: a later SetFeatureStrings shows through it, and it ends when the fine
// part of speech is deleted.
const FeatureStrings* EntryRep_EX_Temporary::GetFeatureStringsData(FP fp) {
    return &FinePOSRecordOf(fp).featureStrings;
}

// Domain counts are the leader's, so each member of a group reports the same number.
int EntryRep_EX_Temporary::GetDomainCountsSize(FP fp) {
    return static_cast<int>(FinePOSRecordOf(fp).leader->domainCounts.size());
}

std::vector<DomainCount> EntryRep_EX_Temporary::GetDomainCounts(FP fp) {
    return FinePOSRecordOf(fp).leader->domainCounts;
}

// Throws for a member that is not the leader, although reading through such a member works.
void EntryRep_EX_Temporary::SetDomainCounts(FP fp, const std::vector<DomainCount>& counts) {
    Changed();
    LeaderRecordOf(fp).domainCounts = counts;
}

// Lists the leader's paraphrases. Their ids count in the table of the leader's entry, so the
// iterator must get that entry and not this one.
ForwardIterator<Paraphrase_EX> EntryRep_EX_Temporary::GetParaphrases(FP fp) {
    FinePOSRecord* leader = FinePOSRecordOf(fp).leader;
    return ForwardIterator<Paraphrase_EX>(new ParaphrasesInFinePOSIteratorRep_EX_Temporary(
        Entry_EX(leader->entry), leader->paraphrases));
}

// Only a leader can take a paraphrase. The new one goes to the head of the list, so it is listed
// first.
Paraphrase_EX EntryRep_EX_Temporary::AddParaphrase(FP fp) {
    Changed();
    FinePOSRecord& owner = LeaderRecordOf(fp);
    const auto id = static_cast<ParaphraseId>(paraphraseTable_.size());
    auto record = std::make_unique<ParaphraseRecord>();
    record->owner = &owner;
    record->id = id;
    record->next = owner.paraphrases;
    paraphraseTable_.push_back(std::move(record));
    owner.paraphrases = paraphraseTable_.back().get();
    return Paraphrase_EX(Entry_EX(this), id);
}

// A member that is not the leader throws even when the paraphrase belongs to another entry,
// because the leader check comes first. A paraphrase of another fine part of speech in this entry
// is not found on the list and stays.
void EntryRep_EX_Temporary::DeleteParaphrase(FP fp, const Paraphrase_EX& paraphrase) {
    Changed();
    FinePOSRecord& owner = LeaderRecordOf(fp);
    // Only a paraphrase of this fine POS is deleted, and only then is its
    // learned value forgotten: another entry's value stays.
    if (paraphrase.GetEntry().Body() != this) return;
    for (ParaphraseRecord** link = &owner.paraphrases; *link; link = &(*link)->next) {
        if ((*link)->id == paraphrase.GetId()) {
            if (auto* learning = LearningOf(*link_)) learning->ForgetParaphrase(this, paraphrase.GetId());
            // The record is kept by reference before *link is overwritten; afterwards *link is the
            // next record, and freeing through it would destroy the wrong one.
            ParaphraseRecord& found = **link;
            *link = found.next;
            FreeParaphrase(found);
            return;
        }
    }
}

FinePOS_EX EntryRep_EX_Temporary::GetParaphraseFinePOS(PP pp) {
    FinePOSRecord* owner = ParaphraseRecordOf(pp).owner;
    return FinePOS_EX(Entry_EX(owner->entry), owner->id);
}

// Nothing is cached: the stored text, its part-of-speech code and the owner's code go to
// BuildListedTargetText on each call.
std::string EntryRep_EX_Temporary::GetListedTargetText(PP pp) {
    const ParaphraseRecord& record = ParaphraseRecordOf(pp);
    return BuildListedTargetText(record.targetText, GetTargetPOS(pp), record.owner->pos);
}

// The text is ignored and no change is reported, but an unknown id still throws.
void EntryRep_EX_Temporary::SetListedTargetText(PP pp, const std::string&) {
    ParaphraseRecordOf(pp);  // only checks the id: the listed form is always derived
}

std::string EntryRep_EX_Temporary::GetTargetText(PP pp) { return ParaphraseRecordOf(pp).targetText; }
// Stores the text up to its first zero byte, or all of it if there is none.
void EntryRep_EX_Temporary::SetTargetText(PP pp, const std::string& text) {
    Changed();
    ParaphraseRecordOf(pp).targetText = text.substr(0, text.find('\0'));
}

int EntryRep_EX_Temporary::GetTargetPOS(PP pp) {
    return SignExtend(ParaphraseRecordOf(pp).codes & kTargetPOSMask,
                      ParaphraseRecord::kTargetPOSBits);
}
// Clears and refills only the low field, so Code3 is untouched. Bits of code that do not fit are
// masked off and cannot spill into it.
void EntryRep_EX_Temporary::SetTargetPOS(PP pp, int code) {
    Changed();
    std::uint32_t& codes = ParaphraseRecordOf(pp).codes;
    codes = (codes & ~kTargetPOSMask) | (static_cast<std::uint32_t>(code) & kTargetPOSMask);
}

std::int32_t EntryRep_EX_Temporary::GetParaphraseSerial(PP pp) {
    return ParaphraseRecordOf(pp).serial;
}
void EntryRep_EX_Temporary::SetParaphraseSerial(PP pp, std::int32_t serial) {
    Changed();
    ParaphraseRecordOf(pp).serial = serial;
}

SemanticSlots EntryRep_EX_Temporary::GetSemanticSlots(PP pp) {
    return ParaphraseRecordOf(pp).semanticSlots;
}
// Each slot goes through CopySemanticSlot, so what is read back is the tidied form: nothing after
// the first 0 atom or the first empty name is taken over.
void EntryRep_EX_Temporary::SetSemanticSlots(PP pp, const SemanticSlots& slots) {
    Changed();
    SemanticSlots& stored = ParaphraseRecordOf(pp).semanticSlots;
    for (std::size_t i = 0; i < stored.size(); ++i) CopySemanticSlot(stored[i], slots[i]);
}
// Points into the record, whose slots are overwritten in place: the pointer survives
// SetSemanticSlots but not the deletion of the paraphrase.
const SemanticSlots* EntryRep_EX_Temporary::GetSemanticSlotsData(PP pp) {
    return &ParaphraseRecordOf(pp).semanticSlots;
}

// No domains are stored as a null pointer, read here as an empty set.
DomainSet EntryRep_EX_Temporary::GetParaphraseDomains(PP pp) {
    const ParaphraseRecord& record = ParaphraseRecordOf(pp);
    return record.domains ? *record.domains : DomainSet{};
}
// An empty set frees the storage. Each call replaces the object, so a pointer from
// GetParaphraseDomainsData is no longer valid after it.
void EntryRep_EX_Temporary::SetParaphraseDomains(PP pp, const DomainSet& domains) {
    Changed();
    ParaphraseRecord& record = ParaphraseRecordOf(pp);
    record.domains = domains.IsEmpty() ? nullptr : std::make_unique<DomainSet>(domains);
}
// Null for a paraphrase without domains, so callers must test it.
const DomainSet* EntryRep_EX_Temporary::GetParaphraseDomainsData(PP pp) {
    return ParaphraseRecordOf(pp).domains.get();
}

std::string EntryRep_EX_Temporary::GetParaphraseNote(PP pp) { return ParaphraseRecordOf(pp).note; }
void EntryRep_EX_Temporary::SetParaphraseNote(PP pp, const std::string& note) {
    Changed();
    ParaphraseRecordOf(pp).note = note.substr(0, note.find('\0'));
}

// The field is shifted down to bit 0 first, because SignExtend is given only its width and not its
// place.
int EntryRep_EX_Temporary::GetParaphraseCode3(PP pp) {
    return SignExtend((ParaphraseRecordOf(pp).codes & kCode3Mask) >> ParaphraseRecord::kTargetPOSBits,
                      ParaphraseRecord::kCode3Bits);
}
void EntryRep_EX_Temporary::SetParaphraseCode3(PP pp, int code) {
    Changed();
    std::uint32_t& codes = ParaphraseRecordOf(pp).codes;
    // The cast to unsigned comes before the shift, so a negative code is moved as plain bits. The
    // mask then drops what lies outside the field, and the target part of speech below keeps its
    // value.
    codes = (codes & ~kCode3Mask) |
            ((static_cast<std::uint32_t>(code) << ParaphraseRecord::kTargetPOSBits) & kCode3Mask);
}

}  // namespace pennaro
