#pragma once
// Test support: the dictionary index of the committed EDICT-format sample
// (tests/data/sample-edict.txt, UTF-8 here, EUC-JP as EDICT is) with the
// project's core list first, built in memory once per program.
#include <string>

#include "engine/je/vendor/lexicon/JeDictionaries.h"
#include "engine/je/vendor/lexicon/LexiconIndex.h"

namespace pennaro::je::testing {

// The index file's bytes.
const std::string& SampleIndexBytes();
const LexiconIndex& SampleIndex();
// The sample as the system dictionary, no technical dictionary.
const JeDictionaries& SampleDictionaries();

// An EDICT-format text (UTF-8) as the index bytes, without the core list.
std::string IndexBytesOfEdictText(const std::string& utf8);

// UTF-8 to code page 932 / back, for test texts.
std::string Sjis(const std::string& utf8);
std::string Utf8(const std::string& cp932);

}  // namespace pennaro::je::testing
