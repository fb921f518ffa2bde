#pragma once
// The iterator bodies a user dictionary hands out. Each walks a file-side
// iterator of the file object and makes entries (EntryRep_EX_50UserDict) of
// the forms it stands on; a form without an entry (no user-entry code row)
// is stepped over. Every body keeps its dictionary alive, and a clone gets
// a file-side iterator of its own at the same place, so a copied handle
// moves on its own. Failing file calls are thrown as HResultError.
//  - MatchingInflectionIterator: the forms whose key equals a lookup key,
//    over the candidate groups of an initial-substring lookup;
//  - PrefixInflectionIterator: the forms beginning with a key, over the
//    inflection index from the key on, ending at the first valid group with
//    no such form;
//  - EntryIterator: every form of every group in key order;
//  - GroupLeaderIterator: every group once, at its leader form.
#include <string>

#include "engine/ej/lexicon/Iterators.h"
#include "engine/ej/userdict/UserDictionaryModel.h"

namespace pennaro {

// The forms of the candidate groups whose key equals `key` without regard
// to ASCII case; `groups` is the file's answer to LookupInitialSubstrings
// of the key. Groups failing their own validation are skipped.
ForwardIterator<Entry_EX> MakeMatchingInflectionIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                         ComPtr<IUDEntryIterator> groups,
                                                         const std::string& key);

// The forms beginning with `prefix`; `groups` is the file's answer to
// LookupPrefix of the prefix. A group is visited once per index key that
// the walk passes.
ForwardIterator<Entry_EX> MakePrefixInflectionIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                       ComPtr<IUDEntryBidirectionalIterator> groups,
                                                       const std::string& prefix);

// Every form of every group from the in-order position `groups` (the first
// group when null) on.
BidirectionalIterator<Entry_EX> MakeEntryIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                  ComPtr<IUDEntryBidirectionalIterator> groups = {});

// Each group once from the in-order position `groups` (the first group when
// null); Current is the entry of the group's leader form (an empty handle
// for a group whose leader has no entry).
BidirectionalIterator<Entry_EX> MakeGroupLeaderIterator(DictionaryRep_EX_50UserDict* dictionary,
                                                        ComPtr<IUDEntryBidirectionalIterator> groups = {});

// The file-side position (IUDEntryIterator::Position) of a group-leader
// iterator; std::bad_cast for any other iterator.
long GroupLeaderPosition(const BidirectionalIterator<Entry_EX>& iterator);

}  // namespace pennaro
