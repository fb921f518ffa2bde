#pragma once
// The dictionary body: what every kind of dictionary implements.
#include <cstdint>
#include <string>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

template <class Entry>
class DictionaryRep_ : public DESharedRep {
public:
    // The number written into sentence alignment records.
    virtual std::int16_t GetDictionaryId() = 0;
    virtual void SetDictionaryId(std::int16_t id) = 0;
    // The topic domains of the whole dictionary.
    virtual DomainSet GetDomains() = 0;
    virtual void SetDomains(const DomainSet& domains) = 0;
    // The entries filed under the key. The callback may be null; when given
    // it is told when entries under longer keys may exist.
    virtual ForwardIterator<Entry> Lookup(const char* key, unsigned length,
                                          MaybeAnyLongerCallback* callback) = 0;
    // The entries whose headword begins with the prefix.
    virtual ForwardIterator<Entry> LookupPrefix(const std::string& prefix) = 0;
    // An optional interface by its exact name, or null.
    virtual DictionaryInterface_* GetInterface(const std::string& name) = 0;
    virtual bool IsWritable() = 0;
    // Grows with every change to the dictionary or its entries, so that what
    // was derived from an entry can tell that it may be stale. A dictionary
    // that never changes keeps 0.
    virtual std::uint64_t GetChangeCount() { return 0; }
    virtual BidirectionalIterator<Entry> Begin() = 0;
    virtual BidirectionalIterator<Entry> End() = 0;
    // An iterator at that very entry, or End().
    virtual BidirectionalIterator<Entry> FindEntry(const Entry& entry) = 0;
    // A new entry without fine parts of speech.
    virtual Entry AddEntry(const std::string& headword) = 0;
    virtual void DeleteEntry(const Entry& entry) = 0;
};

class DictionaryRep_EX : public DictionaryRep_<Entry_EX> {};

}  // namespace pennaro
