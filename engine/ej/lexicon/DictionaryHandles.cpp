#include "engine/ej/lexicon/DictionaryHandles.h"

#include <cstring>

#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lexicon/EntryRep.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"

namespace pennaro {

// Dictionary_EX

std::int16_t Dictionary_EX::GetDictionaryId() const { return Body()->GetDictionaryId(); }
void Dictionary_EX::SetDictionaryId(std::int16_t id) const { Body()->SetDictionaryId(id); }
DomainSet Dictionary_EX::GetDomains() const { return Body()->GetDomains(); }
void Dictionary_EX::SetDomains(const DomainSet& domains) const { Body()->SetDomains(domains); }

ForwardIterator<Entry_EX> Dictionary_EX::Lookup(const std::string& key,
                                                MaybeAnyLongerCallback* callback) const {
    if (key.size() >= kLookupKeyLimit) return MakeEmptyForwardIterator<Entry_EX>();
    return Body()->Lookup(key.data(), static_cast<unsigned>(key.size()), callback);
}

ForwardIterator<Entry_EX> Dictionary_EX::LookupCString(const char* key,
                                                       MaybeAnyLongerCallback* callback) const {
    const std::size_t length = strnlen(key, kLookupKeyLimit);
    if (length >= kLookupKeyLimit) return MakeEmptyForwardIterator<Entry_EX>();
    return Body()->Lookup(key, static_cast<unsigned>(length), callback);
}

ForwardIterator<Entry_EX> Dictionary_EX::LookupByPrefix(const std::string& prefix) const {
    if (prefix.size() >= kLookupKeyLimit) return MakeEmptyForwardIterator<Entry_EX>();
    return Body()->LookupPrefix(prefix);
}

DictionaryInterface_* Dictionary_EX::GetInterface(const std::string& name) const {
    return Body()->GetInterface(name);
}

DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>* Dictionary_EX::GetLearningInterface(
    bool onlyIfActive) const {
    auto* learning = dynamic_cast<DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>*>(
        Body()->GetInterface(kDictionaryLearningInterfaceName));
    if (learning && onlyIfActive && !learning->IsActive()) return nullptr;
    return learning;
}

bool Dictionary_EX::IsWritable() const { return Body()->IsWritable(); }
std::uint64_t Dictionary_EX::GetChangeCount() const { return Body()->GetChangeCount(); }
BidirectionalIterator<Entry_EX> Dictionary_EX::Begin() const { return Body()->Begin(); }
BidirectionalIterator<Entry_EX> Dictionary_EX::End() const { return Body()->End(); }
BidirectionalIterator<Entry_EX> Dictionary_EX::FindEntry(const Entry_EX& entry) const {
    return Body()->FindEntry(entry);
}
Entry_EX Dictionary_EX::AddEntry(const std::string& headword) const {
    return Body()->AddEntry(headword);
}
void Dictionary_EX::DeleteEntry(const Entry_EX& entry) const { Body()->DeleteEntry(entry); }

// Entry_EX

Dictionary_EX Entry_EX::GetDictionary() const { return Body()->GetDictionary(); }
int Entry_EX::GetHeadwordLength() const { return Body()->GetHeadwordLength(); }
void Entry_EX::CopyHeadword(char* buffer, unsigned size) const {
    Body()->CopyHeadword(buffer, size);
}

std::string Entry_EX::GetHeadword() const {
    if (const char* headword = Body()->GetHeadword()) return headword;
    char buffer[kHeadwordBufferSize] = {};
    Body()->CopyHeadword(buffer, kHeadwordBufferSize - 1);
    return buffer;
}

bool Entry_EX::IsSameEntry(const Entry_EX& other) const {
    return Body()->IsSameEntry(other.Body());
}
ForwardIterator<FinePOS_EX> Entry_EX::GetFinePOSes() const { return Body()->GetFinePOSes(); }
FinePOS_EX Entry_EX::AddFinePOS() const { return Body()->AddFinePOS(); }
void Entry_EX::DeleteFinePOS(const FinePOS_EX& finePOS) const { Body()->DeleteFinePOS(finePOS); }

// FinePOS_EX and Paraphrase_EX

bool FinePOS_EX::IsSame(const FinePOS_EX& other) const {
    return id_ == other.id_ && entry_.IsSameEntry(other.entry_);
}

bool Paraphrase_EX::IsSame(const Paraphrase_EX& other) const {
    return id_ == other.id_ && entry_.IsSameEntry(other.entry_);
}

int FinePOS_EX::GetPOS() const { return entry_.Body()->GetPOS(id_); }
void FinePOS_EX::SetPOS(int code) const { entry_.Body()->SetPOS(id_, code); }
bool FinePOS_EX::GetMarkA0() const { return entry_.Body()->GetMarkA0(id_); }
void FinePOS_EX::SetMarkA0(bool on) const { entry_.Body()->SetMarkA0(id_, on); }
bool FinePOS_EX::GetMarkA1() const { return entry_.Body()->GetMarkA1(id_); }
void FinePOS_EX::SetMarkA1(bool on) const { entry_.Body()->SetMarkA1(id_, on); }
int FinePOS_EX::GetVariantCode() const { return entry_.Body()->GetVariantCode(id_); }
void FinePOS_EX::SetVariantCode(int code) const { entry_.Body()->SetVariantCode(id_, code); }
bool FinePOS_EX::GetMarkB0() const { return entry_.Body()->GetMarkB0(id_); }
void FinePOS_EX::SetMarkB0(bool on) const { entry_.Body()->SetMarkB0(id_, on); }
bool FinePOS_EX::GetMarkB1() const { return entry_.Body()->GetMarkB1(id_); }
void FinePOS_EX::SetMarkB1(bool on) const { entry_.Body()->SetMarkB1(id_, on); }
bool FinePOS_EX::GetCannotBeginSent() const { return entry_.Body()->GetCannotBeginSent(id_); }
void FinePOS_EX::SetCannotBeginSent(bool on) const { entry_.Body()->SetCannotBeginSent(id_, on); }
bool FinePOS_EX::GetCannotEndSent() const { return entry_.Body()->GetCannotEndSent(id_); }
void FinePOS_EX::SetCannotEndSent(bool on) const { entry_.Body()->SetCannotEndSent(id_, on); }
bool FinePOS_EX::GetCannotBeginAndEndSent() const { return entry_.Body()->GetCannotBeginAndEndSent(id_); }
void FinePOS_EX::SetCannotBeginAndEndSent(bool on) const { entry_.Body()->SetCannotBeginAndEndSent(id_, on); }
std::int16_t FinePOS_EX::GetFinePOSWeight() const { return entry_.Body()->GetFinePOSWeight(id_); }
void FinePOS_EX::SetFinePOSWeight(int weight) const { entry_.Body()->SetFinePOSWeight(id_, weight); }
FeatureStrings FinePOS_EX::GetFeatureStrings() const { return entry_.Body()->GetFeatureStrings(id_); }
void FinePOS_EX::SetFeatureStrings(const FeatureStrings& strings) const { entry_.Body()->SetFeatureStrings(id_, strings); }
std::vector<DomainCount> FinePOS_EX::GetDomainCounts() const { return entry_.Body()->GetDomainCounts(id_); }
void FinePOS_EX::SetDomainCounts(const std::vector<DomainCount>& counts) const { entry_.Body()->SetDomainCounts(id_, counts); }
FinePOS_EX FinePOS_EX::GetCFLeader() const { return entry_.Body()->GetCFLeader(id_); }
void FinePOS_EX::SetCFLeader(const FinePOS_EX& leader) const { entry_.Body()->SetCFLeader(id_, leader); }
ForwardIterator<FinePOS_EX> FinePOS_EX::GetCFGroup() const { return entry_.Body()->GetCFGroup(id_); }
const FeatureStrings* FinePOS_EX::GetFeatureStringsData() const { return entry_.Body()->GetFeatureStringsData(id_); }
int FinePOS_EX::GetDomainCountsSize() const { return entry_.Body()->GetDomainCountsSize(id_); }
ForwardIterator<Paraphrase_EX> FinePOS_EX::GetParaphrases() const { return entry_.Body()->GetParaphrases(id_); }
Paraphrase_EX FinePOS_EX::AddParaphrase() const { return entry_.Body()->AddParaphrase(id_); }
void FinePOS_EX::DeleteParaphrase(const Paraphrase_EX& paraphrase) const { entry_.Body()->DeleteParaphrase(id_, paraphrase); }
FinePOS_EX Paraphrase_EX::GetFinePOS() const { return entry_.Body()->GetParaphraseFinePOS(id_); }
const SemanticSlots* Paraphrase_EX::GetSemanticSlotsData() const { return entry_.Body()->GetSemanticSlotsData(id_); }
const DomainSet* Paraphrase_EX::GetParaphraseDomainsData() const { return entry_.Body()->GetParaphraseDomainsData(id_); }
std::string Paraphrase_EX::GetListedTargetText() const { return entry_.Body()->GetListedTargetText(id_); }
void Paraphrase_EX::SetListedTargetText(const std::string& text) const { entry_.Body()->SetListedTargetText(id_, text); }
std::string Paraphrase_EX::GetTargetText() const { return entry_.Body()->GetTargetText(id_); }
void Paraphrase_EX::SetTargetText(const std::string& text) const { entry_.Body()->SetTargetText(id_, text); }
int Paraphrase_EX::GetTargetPOS() const { return entry_.Body()->GetTargetPOS(id_); }
void Paraphrase_EX::SetTargetPOS(int code) const { entry_.Body()->SetTargetPOS(id_, code); }
bool Paraphrase_EX::GetParaphraseMark() const { return entry_.Body()->GetParaphraseMark(id_); }
void Paraphrase_EX::SetParaphraseMark(bool on) const { entry_.Body()->SetParaphraseMark(id_, on); }
std::int16_t Paraphrase_EX::GetParaphraseWeight() const { return entry_.Body()->GetParaphraseWeight(id_); }
void Paraphrase_EX::SetParaphraseWeight(int weight) const { entry_.Body()->SetParaphraseWeight(id_, weight); }
std::int32_t Paraphrase_EX::GetParaphraseSerial() const { return entry_.Body()->GetParaphraseSerial(id_); }
void Paraphrase_EX::SetParaphraseSerial(std::int32_t serial) const { entry_.Body()->SetParaphraseSerial(id_, serial); }
SemanticSlots Paraphrase_EX::GetSemanticSlots() const { return entry_.Body()->GetSemanticSlots(id_); }
void Paraphrase_EX::SetSemanticSlots(const SemanticSlots& slots) const { entry_.Body()->SetSemanticSlots(id_, slots); }
DomainSet Paraphrase_EX::GetParaphraseDomains() const { return entry_.Body()->GetParaphraseDomains(id_); }
void Paraphrase_EX::SetParaphraseDomains(const DomainSet& domains) const { entry_.Body()->SetParaphraseDomains(id_, domains); }
std::string Paraphrase_EX::GetParaphraseNote() const { return entry_.Body()->GetParaphraseNote(id_); }
void Paraphrase_EX::SetParaphraseNote(const std::string& note) const { entry_.Body()->SetParaphraseNote(id_, note); }
int Paraphrase_EX::GetParaphraseCode3() const { return entry_.Body()->GetParaphraseCode3(id_); }
void Paraphrase_EX::SetParaphraseCode3(int code) const { entry_.Body()->SetParaphraseCode3(id_, code); }

}  // namespace pennaro
