#pragma once
// A user dictionary as translation looks words up in it: its entries as
// lexicon entries, in an index held in memory. Each entry is one sense whose
// glosses are its translations; its reading is the attribute 読み, the
// English part of speech of a gloss the translation's attribute 英品詞 (noun,
// verb, adjective, adverb), else the Japanese part of speech's.
#include <memory>
#include <string>
#include <vector>

#include "engine/je/vendor/lexicon/LexiconEntry.h"
#include "engine/je/vendor/lexicon/LexiconIndex.h"
#include "engine/je/vendor/userdict/VendorEntryText.h"

namespace pennaro::je {

std::vector<LexiconEntry> LexiconEntriesOf(const std::vector<VendorEntry>& entries);

std::unique_ptr<LexiconIndex> IndexOfUserDictionary(const std::vector<VendorEntry>& entries,
                                                    const std::string& name);

}  // namespace pennaro::je
