/*
 * Keeps entries in a multiset ordered by headword and serves lookup, browsing, adding and deleting
 * from it. Lookup leaves its lower bound in lookupHint_ and AddEntry tries that place first, so
 * adding a word just looked up in vain needs no second search. Dictionary and entries share link_,
 * which carries the change count and a pointer back to the dictionary.
 */
#include "engine/ej/lexicon/TemporaryDictionary.h"

#include <algorithm>
#include <list>

#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "engine/ej/lexicon/HeadwordCompare.h"
#include "engine/ej/lexicon/TemporaryIterators.h"
#include "engine/ej/lexicon/TemporaryLearning.h"

namespace pennaro {

// entries_ is declared before lookupHint_, so its end() exists when the hint is set; the members
// must keep that order.
DictionaryRep_EX_Temporary::DictionaryRep_EX_Temporary()
    : lookupHint_(entries_.end()), link_(std::make_shared<TemporaryDictionaryLink>()) {
    link_->dictionary = this;
}

DictionaryRep_EX_Temporary::~DictionaryRep_EX_Temporary() {
    // The learned values hold entry handles: they go first.
    learning_.reset();
    // Done before the entries go, so that a dying entry body, or one still held elsewhere, meets
    // null and not a half-destroyed dictionary.
    link_->dictionary = nullptr;
    entries_.clear();
}

// Copies the handles of all equal entries into the returned iterator, so later adding or deleting
// does not disturb it.
ForwardIterator<Entry_EX> DictionaryRep_EX_Temporary::Lookup(const char* key, unsigned length,
                                                             MaybeAnyLongerCallback* callback) {
    std::string_view wanted(key, length);
    // The key ends at its first zero byte, if it has one; otherwise find gives npos and substr
    // keeps all of it.
    wanted = wanted.substr(0, wanted.find('\0'));
    // A key longer than any headword finds nothing, as in a compiled
    // dictionary (never the entry its first bytes spell).
    if (wanted.size() > kMaxKeyLength) return MakeEmptyForwardIterator<Entry_EX>();
    // Entries under longer keys may always be added here.
    if (callback) callback->MaybeAnyLonger();

    // The first entry not below the key: the start of its equals, or the place where a new entry
    // would belong. It is kept even when nothing is found, the case AddEntry gains from.
    lookupHint_ = entries_.lower_bound(wanted);
    std::list<Entry_EX> found;
    for (auto it = lookupHint_;
         it != entries_.end() && CompareHeadwords(TemporaryEntryOrder::HeadwordOf(*it), wanted) == 0;
         ++it) {
        found.push_back(*it);
    }
    if (found.empty()) return MakeEmptyForwardIterator<Entry_EX>();
    if (found.size() == 1) return MakeSingleEltForwardIterator<Entry_EX>(std::move(found.front()));
    return MakeListForwardIterator<Entry_EX>(std::move(found));
}

// Tests each entry in turn, so matches come out in headword order. A headword shorter than the
// prefix does not match, an empty prefix matches them all, and lookupHint_ stays as it was.
ForwardIterator<Entry_EX> DictionaryRep_EX_Temporary::LookupPrefix(const std::string& prefix) {
    std::list<Entry_EX> found;
    for (const Entry_EX& entry : entries_) {
        if (PrefixCompare(entry.Body()->GetHeadword(), prefix.c_str(), prefix.size()) == 0) {
            found.push_back(entry);
        }
    }
    return MakeListForwardIterator<Entry_EX>(std::move(found));
}

// The learning interface is made on the first request and owned by the dictionary, so the returned
// pointer must not outlive it. Any other name gives null.
DictionaryInterface_* DictionaryRep_EX_Temporary::GetInterface(const std::string& name) {
    if (name != kDictionaryLearningInterfaceName) return nullptr;
    if (!learning_) learning_ = std::make_unique<TempDict_EX_DictionaryLearningInterface>();
    return learning_.get();
}

BidirectionalIterator<Entry_EX> DictionaryRep_EX_Temporary::IteratorAt(
    EntrySet::const_iterator position) {
    return BidirectionalIterator<Entry_EX>(
        new EntryIteratorRep_Entry_EX_Temporary(Dictionary_EX(this), position));
}

BidirectionalIterator<Entry_EX> DictionaryRep_EX_Temporary::Begin() {
    return IteratorAt(entries_.begin());
}

BidirectionalIterator<Entry_EX> DictionaryRep_EX_Temporary::End() {
    return IteratorAt(entries_.end());
}

// Searches by identity of the body, not by headword, and so has to scan. An entry that is not here
// gives End().
BidirectionalIterator<Entry_EX> DictionaryRep_EX_Temporary::FindEntry(const Entry_EX& entry) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry_EX& element) {
        return element.Body()->IsSameEntry(entry.Body());
    });
    return IteratorAt(found);
}

Entry_EX DictionaryRep_EX_Temporary::AddEntry(const std::string& headword) {
    ++link_->changes;
    Entry_EX entry(new EntryRep_EX_Temporary(link_, headword));
    const TemporaryEntryOrder below;
    bool fitsAtHint = false;
    // The hint may be stale, so the order is checked on both sides. With "run" and "sun" stored,
    // looking up "sit" leaves the hint at "sun", and "sit" goes in before it. After looking up
    // "sun" the strict test fails and the plain insert puts the new "sun" last. An empty set is
    // left out because there is no element to compare with.
    if (!entries_.empty()) {
        if (lookupHint_ == entries_.begin()) {
            fitsAtHint = below(entry, *lookupHint_);
        } else if (lookupHint_ == entries_.end()) {
            fitsAtHint = below(*std::prev(lookupHint_), entry);
        } else {
            fitsAtHint = below(*std::prev(lookupHint_), entry) && below(entry, *lookupHint_);
        }
    }
    // Without a strict fit the entry goes after every equal headword, so
    // entries with one headword keep the order they were added in.
    if (fitsAtHint) {
        entries_.insert(lookupHint_, entry);
    } else {
        entries_.insert(entry);
    }
    return entry;
}

// Removes exactly this body; another entry with the same headword stays. LeaveCFGroups is called
// here and not left to the destructor, since a handle held elsewhere can keep the body alive after
// the erase. An entry that is not in the set changes nothing, not even the change count.
void DictionaryRep_EX_Temporary::DeleteEntry(const Entry_EX& entry) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry_EX& element) {
        return element.Body() == entry.Body();
    });
    if (found == entries_.end()) return;
    ++link_->changes;
    // Erasing would leave the hint on a dead element, while end() stays valid.
    if (lookupHint_ == found) lookupHint_ = entries_.end();
    // Fine parts of speech of other entries may belong to this entry's groups.
    static_cast<EntryRep_EX_Temporary*>(found->Body())->LeaveCFGroups();
    entries_.erase(found);
}

Dictionary_EX MakeTemporaryDictionary() { return Dictionary_EX(new DictionaryRep_EX_Temporary); }

}  // namespace pennaro
