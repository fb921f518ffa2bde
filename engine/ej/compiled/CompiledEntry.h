/*
 * Answers the lexicon's entry operations from a compiled record: the body stores its dictionary
 * handle and a record offset, and the private helpers reach the file's words through the
 * dictionary's view and layout. Operations that would change an entry throw instead, so the mapped
 * data stays as it is. Operations that hand out pointers need an object to point at, so decoded
 * copies are kept in the body. The class for each format adds a type but no behaviour, and two
 * free functions decode stored feature and slot blocks.
 */
#pragma once
// Entries of a compiled dictionary: a view on one entry record of the mapped
// file. Fine-POS ids and paraphrase ids are record offsets. A body is made
// for every entry handed out; it holds a counted handle on its dictionary.
#include <memory>
#include <unordered_map>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class CompiledEntryRep : public EntryRep_EX {
public:
    // The cast is unchecked, so dictionary_ must hold a CompiledDictionaryRep body; with a handle
    // on another kind of dictionary, reads through it would be undefined.
    CompiledDictionaryRep& Dictionary() const {
        return *static_cast<CompiledDictionaryRep*>(dictionary_.Body());
    }
    // The offset tells entries apart only within one dictionary; the same number in another file
    // names another record.
    std::uint32_t Record() const { return record_; }

    // Returns a further counted handle, so the dictionary can outlive this body while the caller
    // keeps it.
    Dictionary_EX GetDictionary() override { return dictionary_; }
    int GetHeadwordLength() override;
    void CopyHeadword(char* buffer, unsigned size) override;
    const char* GetHeadword() override;
    // Two bodies can stand for one record, so comparing body addresses would not settle whether
    // two entries are the same.
    bool IsSameEntry(const EntryRep_LangPair_<Entry_EX>* other) override;

    ForwardIterator<FinePOS_EX> GetFinePOSes() override;
    // ThrowReadOnly must not return: this function and AddParaphrase have a result type but no
    // return statement, so coming back from it would be undefined behaviour.
    FinePOS_EX AddFinePOS() override { ThrowReadOnly(); }
    void DeleteFinePOS(const FinePOS_EX&) override { ThrowReadOnly(); }
    FinePOS_EX GetCFLeader(FP fp) override;
    void SetCFLeader(FP, const FinePOS_EX&) override { ThrowReadOnly(); }
    ForwardIterator<FinePOS_EX> GetCFGroup(FP fp) override;
    int GetPOS(FP fp) override;
    void SetPOS(FP, int) override { ThrowReadOnly(); }
    bool GetMarkA0(FP fp) override;
    void SetMarkA0(FP, bool) override { ThrowReadOnly(); }
    bool GetMarkA1(FP fp) override;
    void SetMarkA1(FP, bool) override { ThrowReadOnly(); }
    int GetVariantCode(FP fp) override;
    void SetVariantCode(FP, int) override { ThrowReadOnly(); }
    bool GetParaphraseMark(PP pp) override;
    bool GetMarkB0(FP fp) override;
    void SetParaphraseMark(PP, bool) override { ThrowReadOnly(); }
    void SetMarkB0(FP, bool) override { ThrowReadOnly(); }
    bool GetMarkB1(FP fp) override;
    void SetMarkB1(FP, bool) override { ThrowReadOnly(); }
    bool GetCannotBeginSent(FP fp) override;
    void SetCannotBeginSent(FP, bool) override { ThrowReadOnly(); }
    bool GetCannotEndSent(FP fp) override;
    void SetCannotEndSent(FP, bool) override { ThrowReadOnly(); }
    // The 4.0 layout has flag 0 for this mark, so masking a record word with it gives 0 for every
    // 4.0 record.
    bool GetCannotBeginAndEndSent(FP fp) override;
    void SetCannotBeginAndEndSent(FP, bool) override { ThrowReadOnly(); }
    std::int16_t GetParaphraseWeight(PP pp) override;
    std::int16_t GetFinePOSWeight(FP fp) override;
    void SetParaphraseWeight(PP, int) override { ThrowReadOnly(); }
    void SetFinePOSWeight(FP, int) override { ThrowReadOnly(); }
    FeatureStrings GetFeatureStrings(FP fp) override;
    void SetFeatureStrings(FP, const FeatureStrings&) override { ThrowReadOnly(); }
    // The caller must keep a handle on the entry while it uses the pointer, because the strings
    // belong to featureCopies_ and not to the caller.
    const FeatureStrings* GetFeatureStringsData(FP fp) override;
    int GetDomainCountsSize(FP fp) override;
    std::vector<DomainCount> GetDomainCounts(FP fp) override;
    void SetDomainCounts(FP, const std::vector<DomainCount>&) override { ThrowReadOnly(); }
    ForwardIterator<Paraphrase_EX> GetParaphrases(FP fp) override;
    Paraphrase_EX AddParaphrase(FP) override { ThrowReadOnly(); }
    void DeleteParaphrase(FP, const Paraphrase_EX&) override { ThrowReadOnly(); }
    FinePOS_EX GetParaphraseFinePOS(PP pp) override;
    std::string GetListedTargetText(PP pp) override;
    void SetListedTargetText(PP, const std::string&) override { ThrowReadOnly(); }
    std::string GetTargetText(PP pp) override;
    void SetTargetText(PP, const std::string&) override { ThrowReadOnly(); }
    int GetTargetPOS(PP pp) override;
    void SetTargetPOS(PP, int) override { ThrowReadOnly(); }
    std::int32_t GetParaphraseSerial(PP pp) override;
    void SetParaphraseSerial(PP, std::int32_t) override { ThrowReadOnly(); }
    SemanticSlots GetSemanticSlots(PP pp) override;
    void SetSemanticSlots(PP, const SemanticSlots&) override { ThrowReadOnly(); }
    const SemanticSlots* GetSemanticSlotsData(PP pp) override;
    DomainSet GetParaphraseDomains(PP pp) override;
    void SetParaphraseDomains(PP, const DomainSet&) override { ThrowReadOnly(); }
    // No copy is kept for domains, so callers must accept null here and take the set by value from
    // GetParaphraseDomains.
    const DomainSet* GetParaphraseDomainsData(PP) override { return nullptr; }
    std::string GetParaphraseNote(PP pp) override;
    void SetParaphraseNote(PP, const std::string&) override { ThrowReadOnly(); }
    int GetParaphraseCode3(PP pp) override;
    void SetParaphraseCode3(PP, int) override { ThrowReadOnly(); }

protected:
    // Protected, so that entries are made as one of the format classes below. The record must be
    // the offset of an entry record in this same dictionary; nothing checks it here.
    CompiledEntryRep(Dictionary_EX dictionary, std::uint32_t record)
        : dictionary_(std::move(dictionary)), record_(record) {}

private:
    const CompiledView& View() const { return Dictionary().View(); }
    const CompiledLayout& Layout() const { return Dictionary().Layout(); }
    // The word argument counts 32-bit words from the start of the record. The 28-byte fine-POS and
    // paraphrase records have words 0 to 6, the 8-byte entry record just 0 and 1.
    std::uint32_t Word(std::uint32_t record, int word) const { return View().RecordWord(record, word); }
    // The record itself, or its leader when it is a group member.
    std::uint32_t LeaderOf(FP fp) const;
    // The offset of an optional item of a paraphrase (0 when absent).
    std::uint32_t ParaphraseItem(PP pp, std::uint32_t flag) const;

    Dictionary_EX dictionary_;
    std::uint32_t record_;
    // Copies handed out by the Data operations; valid while the body lives.
    std::unordered_map<FP, std::unique_ptr<FeatureStrings>> featureCopies_;
    // Both maps are keyed by record offset. An item must stay in place once handed out, since
    // callers hold its raw address.
    std::unordered_map<PP, std::unique_ptr<SemanticSlots>> slotCopies_;
};

// Format differences come from Layout() and not from this class: nextFlag, for example, is bit 27
// in 4.0 and bit 28 in 5.0.
class EntryRep_EX_40Compiled final : public CompiledEntryRep {
public:
    EntryRep_EX_40Compiled(Dictionary_EX dictionary, std::uint32_t record)
        : CompiledEntryRep(std::move(dictionary), record) {}
};

class EntryRep_EX_50Compiled final : public CompiledEntryRep {
public:
    EntryRep_EX_50Compiled(Dictionary_EX dictionary, std::uint32_t record)
        : CompiledEntryRep(std::move(dictionary), record) {}
};

// The three feature strings of a block in any of its forms, each cut to 100
// bytes.
FeatureStrings ReadCompiledFeatureStrings(const CompiledView& view, const CompiledLayout& layout,
                                          std::uint32_t block);

// The three semantic slots of a stored block.
SemanticSlots ReadCompiledSemanticSlots(const CompiledView& view, std::uint32_t block);

}  // namespace pennaro
