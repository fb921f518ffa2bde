#pragma once
// The entry body: one headword with its fine parts of speech, each with its
// codes, marks, feature strings, domain counts and paraphrases. Every kind of
// dictionary that stores entries of its own implements these operations; fp
// is a fine-POS id and pp a paraphrase id of this body.
#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// The language-independent part of an entry body.
template <class Entry>
class EntryRep_LangPair_ : public DESharedRep {
public:
    // The dictionary that holds the entry. The entry keeps no reference on
    // it: ask only while the dictionary lives.
    virtual typename Entry::DictionaryHandle GetDictionary() = 0;
    // Length of the headword in bytes (Shift-JIS text).
    virtual int GetHeadwordLength() = 0;
    // Copies the headword like strncpy: zero-padded, unterminated when the
    // headword fills the buffer.
    virtual void CopyHeadword(char* buffer, unsigned size) = 0;
    // The zero-terminated headword owned by the body, or null when the body
    // keeps none in place (then callers use CopyHeadword).
    virtual const char* GetHeadword() = 0;
    // Whether the other body denotes the same entry (false for a body of
    // another class).
    virtual bool IsSameEntry(const EntryRep_LangPair_* other) = 0;
};

class EntryRep_EX : public EntryRep_LangPair_<Entry_EX> {
public:
    using FP = FinePOSId;
    using PP = ParaphraseId;

    virtual ForwardIterator<FinePOS_EX> GetFinePOSes() = 0;
    // A new, empty fine part of speech that is its own CF leader.
    virtual FinePOS_EX AddFinePOS() = 0;
    virtual void DeleteFinePOS(const FinePOS_EX& finePOS) = 0;
    virtual FinePOS_EX GetCFLeader(FP fp) = 0;
    virtual void SetCFLeader(FP fp, const FinePOS_EX& leader) = 0;
    // The members of fp's group, the leader first.
    virtual ForwardIterator<FinePOS_EX> GetCFGroup(FP fp) = 0;
    // Part-of-speech (category) code: an index of the category name list.
    virtual int GetPOS(FP fp) = 0;
    virtual void SetPOS(FP fp, int code) = 0;
    virtual bool GetMarkA0(FP fp) = 0;
    virtual void SetMarkA0(FP fp, bool on) = 0;
    virtual bool GetMarkA1(FP fp) = 0;
    virtual void SetMarkA1(FP fp, bool on) = 0;
    virtual int GetVariantCode(FP fp) = 0;
    virtual void SetVariantCode(FP fp, int code) = 0;
    virtual bool GetParaphraseMark(PP pp) = 0;
    virtual bool GetMarkB0(FP fp) = 0;
    virtual void SetParaphraseMark(PP pp, bool on) = 0;
    virtual void SetMarkB0(FP fp, bool on) = 0;
    // A member with mark B1 is left out when a group's inflections are listed.
    virtual bool GetMarkB1(FP fp) = 0;
    virtual void SetMarkB1(FP fp, bool on) = 0;
    virtual bool GetCannotBeginSent(FP fp) = 0;
    virtual void SetCannotBeginSent(FP fp, bool on) = 0;
    virtual bool GetCannotEndSent(FP fp) = 0;
    virtual void SetCannotEndSent(FP fp, bool on) = 0;
    // Bodies that do not keep this mark answer false and refuse to set it.
    virtual bool GetCannotBeginAndEndSent(FP fp);
    virtual void SetCannotBeginAndEndSent(FP fp, bool on);
    // Weights are fixed-point values with unit 1/32768.
    virtual std::int16_t GetParaphraseWeight(PP pp) = 0;
    virtual std::int16_t GetFinePOSWeight(FP fp) = 0;
    virtual void SetParaphraseWeight(PP pp, int weight) = 0;
    virtual void SetFinePOSWeight(FP fp, int weight) = 0;
    virtual FeatureStrings GetFeatureStrings(FP fp) = 0;
    virtual void SetFeatureStrings(FP fp, const FeatureStrings& strings) = 0;
    virtual const FeatureStrings* GetFeatureStringsData(FP fp) = 0;
    virtual int GetDomainCountsSize(FP fp) = 0;
    virtual std::vector<DomainCount> GetDomainCounts(FP fp) = 0;
    // Leader only.
    virtual void SetDomainCounts(FP fp, const std::vector<DomainCount>& counts) = 0;
    virtual ForwardIterator<Paraphrase_EX> GetParaphrases(FP fp) = 0;
    // Leader only.
    virtual Paraphrase_EX AddParaphrase(FP fp) = 0;
    // Leader only.
    virtual void DeleteParaphrase(FP fp, const Paraphrase_EX& paraphrase) = 0;
    virtual FinePOS_EX GetParaphraseFinePOS(PP pp) = 0;
    // The translation in the form shown to users.
    virtual std::string GetListedTargetText(PP pp) = 0;
    virtual void SetListedTargetText(PP pp, const std::string& text) = 0;
    virtual std::string GetTargetText(PP pp) = 0;
    virtual void SetTargetText(PP pp, const std::string& text) = 0;
    // The translation's Japanese category (conjugation type) code.
    virtual int GetTargetPOS(PP pp) = 0;
    virtual void SetTargetPOS(PP pp, int code) = 0;
    // Identifies the paraphrase in exported learning data.
    virtual std::int32_t GetParaphraseSerial(PP pp) = 0;
    virtual void SetParaphraseSerial(PP pp, std::int32_t serial) = 0;
    virtual SemanticSlots GetSemanticSlots(PP pp) = 0;
    virtual void SetSemanticSlots(PP pp, const SemanticSlots& slots) = 0;
    virtual const SemanticSlots* GetSemanticSlotsData(PP pp) = 0;
    virtual DomainSet GetParaphraseDomains(PP pp) = 0;
    virtual void SetParaphraseDomains(PP pp, const DomainSet& domains) = 0;
    virtual const DomainSet* GetParaphraseDomainsData(PP pp) = 0;
    // Free text of the paraphrase that holds its case frame.
    virtual std::string GetParaphraseNote(PP pp) = 0;
    virtual void SetParaphraseNote(PP pp, const std::string& note) = 0;
    // The translation's style selector.
    virtual int GetParaphraseCode3(PP pp) = 0;
    virtual void SetParaphraseCode3(PP pp, int code) = 0;

protected:
    // Throws NotSupportedOnReadOnlyDictionary with a handle on this entry's
    // dictionary.
    [[noreturn]] void ThrowReadOnly();
};

}  // namespace pennaro
