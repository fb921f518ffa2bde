#pragma once
// What a dictionary's id says about it: user dictionaries are numbered 10000
// to 30000, technical dictionaries 100 to 997, system dictionaries 1 to 99.
#include <cstdint>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

inline bool IsUserDictionaryId(int id) { return id >= 10000 && id <= 30000; }
inline bool IsTechnicalDictionaryId(int id) { return id >= 100 && id <= 997; }
inline bool IsSystemDictionaryId(int id) { return id >= 1 && id <= 99; }

inline bool IsUserDictionaryId(const Dictionary_EX& d) { return IsUserDictionaryId(d.GetDictionaryId()); }
inline bool IsTechnicalDictionaryId(const Dictionary_EX& d) {
    return IsTechnicalDictionaryId(d.GetDictionaryId());
}
inline bool IsSystemDictionaryId(const Dictionary_EX& d) { return IsSystemDictionaryId(d.GetDictionaryId()); }

// 0 for system dictionaries and every id of no other class, 1 user, 2
// technical, 3 for 30002, 4 for 30003.
inline int DictionaryIdClass(int id) {
    if (IsUserDictionaryId(id)) return 1;
    if (IsTechnicalDictionaryId(id)) return 2;
    if (id == 30002) return 3;
    if (id == 30003) return 4;
    return 0;
}

// The class of the dictionary a fine part of speech comes from.
inline int ClassifyFinePOSId(const FinePOS_EX& finePOS) {
    return DictionaryIdClass(finePOS.GetEntry().GetDictionary().GetDictionaryId());
}

}  // namespace pennaro
