#pragma once
// The named interface that walks a dictionary group by group in key order
// (a group: one stored entry with all its inflected forms), for browsing:
// positions by number, and the group of a given entry.
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

inline constexpr const char kInOrderDictionaryIteratorInterfaceName[] = "InOrderDictionaryIteratorInterface";

class InOrderDictionaryIteratorInterface_ : public virtual DictionaryInterface_ {
public:
    // At the first group; at the end for an empty dictionary.
    virtual BidirectionalIterator<Entry_EX> BeginGroups() = 0;
    // Past the last group.
    virtual BidirectionalIterator<Entry_EX> EndGroups() = 0;
    // At the group that is the same entry as `entry`, or EndGroups() when
    // the dictionary holds no such group.
    virtual BidirectionalIterator<Entry_EX> FindGroup(const Entry_EX& entry) = 0;
    virtual long GroupCount() = 0;
    // At group `index` (GroupCount() gives EndGroups()); a larger index is
    // refused.
    virtual BidirectionalIterator<Entry_EX> GroupAt(long index) = 0;
    // The number of the group an iterator of this interface stands on.
    virtual long IndexOfGroup(const BidirectionalIterator<Entry_EX>& iterator) = 0;
};

}  // namespace pennaro
