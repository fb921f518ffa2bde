#pragma once
// Dictionaries and services for the lookup tests: a dictionary set that
// records the keys it is asked for, words with chosen codes, and word
// templates that note their label in the paraphrase.
#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {

class RecordingDictionaryRep final : public DictionaryRep_EX {
public:
    explicit RecordingDictionaryRep(Dictionary_EX inner) : inner_(std::move(inner)) {}

    std::vector<std::string> keys;
    // Answer that longer keys may exist only when a headword begins with the
    // key, as a compiled dictionary's sorted index does (the in-memory
    // dictionary always answers so).
    bool longerOnlyByPrefix = false;

    std::int16_t GetDictionaryId() override { return inner_.GetDictionaryId(); }
    void SetDictionaryId(std::int16_t id) override { inner_.SetDictionaryId(id); }
    DomainSet GetDomains() override { return inner_.GetDomains(); }
    void SetDomains(const DomainSet& domains) override { inner_.SetDomains(domains); }
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* callback) override {
        keys.emplace_back(key, length);
        if (!longerOnlyByPrefix) return inner_.Lookup(std::string(key, length), callback);
        if (callback && !inner_.LookupByPrefix(std::string(key, length)).AtEnd()) callback->MaybeAnyLonger();
        return inner_.Lookup(std::string(key, length));
    }
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& prefix) override {
        return inner_.LookupByPrefix(prefix);
    }
    DictionaryInterface_* GetInterface(const std::string& name) override {
        return inner_.GetInterface(name);
    }
    bool IsWritable() override { return inner_.IsWritable(); }
    BidirectionalIterator<Entry_EX> Begin() override { return inner_.Begin(); }
    BidirectionalIterator<Entry_EX> End() override { return inner_.End(); }
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& entry) override {
        return inner_.FindEntry(entry);
    }
    Entry_EX AddEntry(const std::string& headword) override { return inner_.AddEntry(headword); }
    void DeleteEntry(const Entry_EX& entry) override { inner_.DeleteEntry(entry); }

private:
    Dictionary_EX inner_;
};

// A word with one fine part of speech (up to three feature strings) and one
// paraphrase noted "dictionary".
FinePOS_EX AddWord(const Dictionary_EX& dictionary, const std::string& headword, int pos = 22,
                   int variant = 0, const std::vector<std::string>& features = {});

// Templates: the label becomes the paraphrase note and the translation its
// target text; every made-up entry weighs -100 ("HEAVY" labels -20000).
// The guesser makes one entry noted "guess" or "guess-skip".
LookupServices TestServices();

std::string LabelOf(const FinePOS_EX& finePOS);

// Labels of the items over first .. last, in order.
std::vector<std::string> ItemLabels(const Chart& chart, std::size_t first, std::size_t last);
// Headwords of the items over first .. last, in order.
std::vector<std::string> ItemHeadwords(const Chart& chart, std::size_t first, std::size_t last);

}  // namespace pennaro
